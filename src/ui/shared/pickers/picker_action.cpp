/*
 * One pass sorts the offers; onTitle is tested before place, so a surplus title action is dropped
 * and not listed by place.
 */
#include "ui/shared/pickers/picker_action.h"

SortedPickerActions sortPickerActions(const QList<PickerAction>& actions) {
    SortedPickerActions out;
    for (const auto& a : actions) {
        if (a.onTitle) {
            if (!out.title) out.title = a;
        } else if (a.place == PickerPlace::suggestion) {
            out.suggestions << a;
        } else {
            out.slot << a;
        }
    }
    return out;
}

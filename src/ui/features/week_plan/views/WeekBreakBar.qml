import QtQuick
import Mirvo

// A break between two periods with this week's duty: the full bar between blocks, the compact
// marker inside a double period. A tap asks for the duty place of this week only.
BreakBar {
    id: bar
    required property WeekPlanPageModel page
    required property int weekday
    required property int afterPeriod
    required property string dutyPlace
    required property bool hasDuty
    required property bool inner

    objectName: (inner ? "innerBreak:" : "breakBar:") + weekday + ":" + afterPeriod
    height: 20
    compact: inner
    editable: true
    place: hasDuty ? dutyPlace : null  // null: no duty

    onTap: Dialogs.showBreakDutyDialog(bar, bar.place, bar.afterPeriod,
                                       "Gilt nur für diese Woche. Die feste Aufsicht steht im Stundenplan.",
                                       bar.weekday, result => {
        if (!result) return
        if (result.ort === null || result.ort === undefined) bar.page.clearDuty(bar.weekday, bar.afterPeriod)
        else bar.page.setDuty(bar.weekday, bar.afterPeriod, result.ort)
    })
}

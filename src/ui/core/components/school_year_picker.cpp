/*
 * Supplies a year drop-down with its entries, current index and text. attach() subscribes to the
 * known years, and each change of years, selection or allowAll emits the one changed signal. The
 * lists and indexes are not stored but worked out anew by schoolYearChoices() on each read, so
 * they cannot disagree.
 */
#include "ui/core/components/school_year_picker.h"

#include "data/repositories/content_repository.h"
#include "ui/core/app_scope.h"

SchoolYearChoices schoolYearChoices(const QStringList& years, const std::optional<QString>& selected, bool allowAll) {
    SchoolYearChoices c;
    if (allowAll) c.labels << QStringLiteral("Alle");
    c.labels << years;
    // A selected year missing from the list counts as no selection. With "Alle" offered, the
    // second year has index 1 in years and 2 in labels.
    const qsizetype at = selected ? years.indexOf(*selected) : -1;
    if (at >= 0) c.currentIndex = int(at) + (allowAll ? 1 : 0);
    c.hint = allowAll ? QStringLiteral("Alle") : years.value(0);
    return c;
}

SchoolYearPickerModel::SchoolYearPickerModel(QObject* parent) : QObject(parent) {}

void SchoolYearPickerModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void SchoolYearPickerModel::attach(state::ProviderContainer& container) {
    subscription_ = container.listen<AsyncValue<QStringList>>(
        schoolYearsProvider,
        [this](const AsyncValue<QStringList>& years) {
            const auto list = years.valueOrNull();
            years_ = list ? *list : QStringList();
            emit changed();
        },
        true);
}

void SchoolYearPickerModel::setSelected(const QString& year) {
    if (selected_ == year) return;
    selected_ = year;
    emit changed();
}

void SchoolYearPickerModel::setAllowAll(bool allow) {
    if (allowAll_ == allow) return;
    allowAll_ = allow;
    emit changed();
}

SchoolYearChoices SchoolYearPickerModel::choices() const {
    return schoolYearChoices(years_, selected_.isEmpty() ? std::nullopt : std::optional<QString>(selected_), allowAll_);
}

QString SchoolYearPickerModel::displayText() const {
    const SchoolYearChoices c = choices();
    return c.currentIndex >= 0 ? c.labels.value(c.currentIndex) : c.hint;
}

QString SchoolYearPickerModel::valueAt(int index) const {
    // Undoes the shift made for "Alle": index 0 gives "", index 1 the first year. An index out of
    // range also gives "".
    if (allowAll_) return index <= 0 ? QString() : years_.value(index - 1);
    return years_.value(index);
}

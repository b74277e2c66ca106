// Curriculum plan files: read whole or refused with CurriculumFormatException; what reads can be asked
// for its areas at every grade level.

#include "domain/curriculum.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    QList<CurriculumPlan> plans;
    try {
        plans = curriculumPlansFromJson(fuzz::text(data, size));
    } catch (const CurriculumFormatException&) {
        return 0;
    }
    for (const CurriculumPlan& plan : plans)
        for (int stufe = 0; stufe <= 13; ++stufe) {
            const QList<CurriculumArea> areas = plan.areasAt(stufe);
            for (const CurriculumArea& area : areas) (void)coversArea(area.title, area);
        }
    return 0;
}

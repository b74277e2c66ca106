// The year-plan exchange file (an outside file a teacher picks): read or refused with the reader's own
// error, never a crash.

#include "domain/year_plan_exchange.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::fixEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    try {
        const YearPlanFile file = readYearPlanFile(fuzz::text(data, size));
        (void)file;
    } catch (const YearPlanFormatException&) {
    }
    return 0;
}

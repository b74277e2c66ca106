// Date-time texts of files, rows and the backend: the ISO-8601 and SQL forms either read as an instant
// or as nothing, and an instant read writes back to a text that reads as the same instant.

#include "fuzz_support.h"
#include "platform/time/date_time.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::fixEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256) return 0;
    const QString input = fuzz::text(data, size);

    if (const auto iso = DateTime::parseIso8601(input)) {
        const QString written = iso->toIso8601();
        const auto back = DateTime::parseIso8601(written);
        fuzz::check(back.has_value(), "ISO text written does not read:", written);
        fuzz::check(*back == *iso, "ISO text reads as another instant:", input + QStringLiteral(" -> ") + written);
        (void)iso->toDisplayString();
        (void)iso->weekday();
    }
    if (const auto stored = DateTime::fromSqlText(input)) {
        if (const auto written = stored->toSqlText()) {
            const auto back = DateTime::fromSqlText(*written);
            fuzz::check(back.has_value(), "SQL text written does not read:", *written);
            fuzz::check(back->isAtSameMomentAs(*stored), "SQL text reads as another instant:", input + QStringLiteral(" -> ") + *written);
        }
    }
    return 0;
}

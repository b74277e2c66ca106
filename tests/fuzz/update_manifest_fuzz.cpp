// The update manifest from the maker's web host: any answer is an update or none, and an update only
// ever points at a web address.

#include "data/services/links/file_links.h"
#include "data/services/update/update_check.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    const auto update = updateFrom(fuzz::text(data, size), 1, QStringLiteral("1.0.0"));
    if (update) fuzz::check(isWebAddress(update->page), "an update page that is no web address:", update->page.toString());
    return 0;
}

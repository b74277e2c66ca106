// The limited JSON parser: any bytes either parse or throw json::ParseError; what parses writes back
// to text that parses to the same value.

#include "fuzz_support.h"
#include "platform/json/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const json::ParseLimits limits{64 * 1024, 16};
    Json value;
    try {
        value = json::parseLimited(input, limits);
    } catch (const json::ParseError&) {
        return 0;
    }
    const QString written = json::write(value);
    Json again;
    try {
        again = json::parseLimited(written);
    } catch (const json::ParseError& e) {
        fuzz::fail("written JSON does not parse:", QString::fromUtf8(e.what()));
    }
    fuzz::check(again == value, "JSON changed on the way through text:", written);
    return 0;
}

// Label text with rich-text tags: parsing never fails, whatever the bytes.
#include "FuzzSupport.h"
#include "platform/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = Fuzzing::Text(data, size);
    const Platform::RichStyle base;
    auto sprites = [](const std::string& name) { return name == "coin" || name == "fish"; };
    for (bool rich : {true, false}) {
        auto items = Platform::RichText::Parse(text, base, rich, sprites);
        Platform::RichText::PlainText(items);
    }
    return 0;
}

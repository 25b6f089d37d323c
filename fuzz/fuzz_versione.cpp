// Version texts: parsing never fails, and the normalised text reads back to the same version.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VeskoFramework/Scripts/utils/Versione.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    dx::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view testo(reinterpret_cast<const char*>(data), size);
    const std::size_t taglio = testo.find('\n');
    const Versione a(testo.substr(0, taglio));
    const Versione b(taglio == std::string_view::npos ? std::string_view() : testo.substr(taglio + 1));
    if (Versione(a.ToString()) != a) std::abort();
    // Exactly one of <, ==, > holds, and the derived operators agree with it.
    const int quanti = (a < b) + (a == b) + (a > b);
    if (quanti != 1 || (a <= b) != !(a > b) || (a >= b) != !(a < b) || (a != b) == (a == b)) std::abort();
    return 0;
}

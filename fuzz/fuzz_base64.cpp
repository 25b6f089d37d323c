// Base64 decoding of any text, in both alphabets: no crash, always well-formed UTF-8 out, and the
// encoding of well-formed text decodes back to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VeskoFramework/Scripts/utils/Utf8.h"
#include "VeskoFramework/Scripts/utils/VeskoFramework.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    dx::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view testo(reinterpret_cast<const char*>(data), size);
    for (bool safe : {false, true}) {
        const std::string decodificato = VeskoFramework::FromBase64(testo, safe);
        if (vesko_detail::Utf8Valido(decodificato) != decodificato) std::abort();
        const std::string valido = vesko_detail::Utf8Valido(testo);
        if (VeskoFramework::FromBase64(VeskoFramework::ToBase64(valido, safe), safe) != valido) std::abort();
    }
    return 0;
}

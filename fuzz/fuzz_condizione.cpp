// The condition language over a small reflected behaviour: any text evaluates to true or false
// without crashing, hanging or leaking.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "VeskoFramework/Scripts/utils/VeskoFramework.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace {

// Two enumerators with the values 0 and 1, registered by name at start-up so that the field modo
// has readable value names.
enum class Modo { Spento = 0, Acceso = 1 };

// Offers values of different types, a reference to its own class and a method without parameters,
// so an input has several kinds of member to name.
class Bersaglio : public dx::Behaviour {
    DX_REFLECTED(Bersaglio)
  public:
    bool attivo = true;
    int numero = 10;
    float velocita = 2.5f;
    std::string nome = "mano";
    Modo modo = Modo::Acceso;
    dx::Ref<Bersaglio> altro;
    int Doppio() { return numero * 2; }
};

}  // namespace

DX_REFLECT_BEGIN(Bersaglio, dx::Behaviour)
DX_FIELD(attivo)
DX_FIELD(numero)
DX_FIELD(velocita)
DX_FIELD(nome)
DX_FIELD(modo)
DX_FIELD(altro)
DX_METHOD(Doppio)
DX_REFLECT_END()

namespace {
// Both pointers are set once and shared by every input, so whatever one input changed would still
// be there for the next.
dx::Engine* gEngine = nullptr;
Bersaglio* gBersaglio = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    dx::Log::SetQuiet(true);
    dx::RegisterEnum<Modo>("Modo", {{"Spento", 0}, {"Acceso", 1}});
    gEngine = new dx::Engine();
    gBersaglio = dx::SceneObject::Create("bersaglio")->AddComponent<Bersaglio>();
    // The second object's own altro is not assigned, so the chain of references is one link long.
    gBersaglio->altro = dx::SceneObject::Create("altro")->AddComponent<Bersaglio>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A view of the raw bytes: it may be empty, hold zero bytes or be malformed UTF-8, and has no
    // terminator.
    const std::string_view testo(reinterpret_cast<const char*>(data), size);
    (void)VeskoFramework::ControllaCondizione(testo, gBersaglio);
    (void)VeskoFramework::ControllaCondizioneSingola(testo, gBersaglio);
    (void)VeskoFramework::SendMessage(testo, gBersaglio);
    // Zero lets the fuzzer keep the input in its corpus; the results themselves are not checked.
    return 0;
}

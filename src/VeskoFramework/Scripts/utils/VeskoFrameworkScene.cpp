// Scene-object and node helpers, delayed calls and scene loading.
#include "VeskoFramework/Scripts/utils/CaricatoreSceneAsync.h"
#include "VeskoFramework/Scripts/utils/VeskoFramework.h"
#include "VeskoFramework/Scripts/utils/VeskoImporter.h"
#include "platform/scene/Engine.h"

const std::string VeskoImporter::percorsoFramework = "src/VeskoFramework/";
const std::string VeskoImporter::cartellaScripts = "Scripts";
const std::string VeskoImporter::cartellaSprite = "Sprite";

const std::string& VeskoFramework::percorsoFramework() {
    return VeskoImporter::percorsoFramework;
}

// An object already in the wanted state never gets a SetActive call, so repeating the same value
// every frame costs only the comparison. A null object is ignored.
void VeskoFramework::SetActiveSeNecessario(dx::SceneObject* oggettoScena, bool active) {
    if (oggettoScena && oggettoScena->activeSelf() != active) oggettoScena->SetActive(active);
}

// Takes its own copy of the child list before destroying anything, so the loop stays valid even if
// dx::Destroy changes the node's children. Goes from the last child to the first.
void VeskoFramework::DestroyChildren(dx::SceneNode* nodoScena) {
    if (!nodoScena) return;
    const std::vector<dx::SceneNode*> figli = nodoScena->children();
    for (auto it = figli.rbegin(); it != figli.rend(); ++it) dx::Destroy(&(*it)->object());
}
// A null object is passed on as a null node, which the overload above returns on.
void VeskoFramework::DestroyChildren(dx::SceneObject* oggettoScena) {
    DestroyChildren(oggettoScena ? &oggettoScena->node() : nullptr);
}

void VeskoFramework::Destroy(dx::SceneObject* oggettoScena) {
    if (oggettoScena) dx::Destroy(oggettoScena);
}

// Null yields an empty vector, so callers can loop over the result without a check. The three
// variants below forward here and share that rule.
std::vector<dx::SceneNode*> VeskoFramework::PrendiChildren(const dx::SceneNode* nodoScena) {
    return nodoScena ? nodoScena->children() : std::vector<dx::SceneNode*>{};
}
std::vector<dx::SceneNode*> VeskoFramework::PrendiChildrenExtension(const dx::SceneNode* nodoScena) {
    return PrendiChildren(nodoScena);
}
std::vector<dx::SceneNode*> VeskoFramework::PrendiChildrenList(const dx::SceneNode* nodoScena) {
    return PrendiChildren(nodoScena);
}
std::vector<dx::SceneNode*> VeskoFramework::PrendiChildrenListExtension(const dx::SceneNode* nodoScena) {
    return PrendiChildren(nodoScena);
}

// Does nothing without a current engine. A persistent scene is visited even when isLoaded() is
// false; other scenes must be loaded.
void VeskoFramework::PerOgniOggettoCaricato(const std::function<void(dx::SceneObject&)>& fn) {
    dx::Engine* e = dx::Engine::Current();
    if (!e) return;
    for (const auto& scena : e->scenes()) {
        if (!scena->isLoaded() && !scena->isPersistent()) continue;
        for (dx::SceneObject* radice : scena->roots())
            radice->Walk(true, [&](const dx::SceneObject& o) {
                // Walk hands out const references while fn takes a mutable one, hence the cast.
                // The lambda returns true whatever fn did, so fn has no say in how the walk goes
                // on.
                fn(const_cast<dx::SceneObject&>(o));
                return true;
            });
    }
}

namespace {
// The function is taken by value so that it lives in the coroutine's own frame. A reference would
// dangle, because InvokeNextFrame has returned long before the last wait ends. With frame = 2 it
// suspends twice, then calls.
dx::Routine AspettaFrame(std::function<void()> funzione, int frame) {
    for (int i = 0; i < frame; ++i) co_await dx::NextFrame{};
    funzione();
}
}  // namespace

void VeskoFramework::InvokeNextFrame(dx::Behaviour* chiamante, std::function<void()> funzione,
                                     int numeroFrameDaAspettare) {
    if (!funzione) return;
    // Zero or negative waits run the function at once, before the behaviour is checked, so
    // chiamante may be null in that case.
    if (numeroFrameDaAspettare <= 0) {
        funzione();
        return;
    }
    if (!chiamante) {
        dx::Log::Warning("InvokeNextFrame: serve un behaviour su cui aspettare i frame!");
        return;
    }
    chiamante->StartRoutine(AspettaFrame(std::move(funzione), numeroFrameDaAspettare));
}

void VeskoFramework::CaricaScena(const std::string& nomeScena, bool additiva) {
    dx::SceneManager::LoadScene(nomeScena,
                                additiva ? dx::LoadSceneMode::Additive : dx::LoadSceneMode::Single);
}

void VeskoFramework::UnloadScena(const std::string& nomeScena) {
    // The scene is looked up only when an engine exists. No engine, an unknown name and a scene
    // not loaded yet all end in the same warning.
    dx::Scene* s = dx::Engine::Current() ? dx::SceneManager::GetSceneByName(nomeScena) : nullptr;
    if (!s || !s->isLoaded()) {
        dx::Log::Warning("SceneManager: non posso eliminare una scena non caricata!");
        return;
    }
    dx::SceneManager::UnloadSceneAsync(nomeScena);
}

// Returns a handle to the running load, or nullptr when there is no engine or no behaviour to run
// it on. In those two cases neither callback is called.
std::shared_ptr<CaricatoreSceneAsync> VeskoFramework::CaricaScenaAsync(
    const std::string& nomeScena, dx::Behaviour* chiamante, bool attivaScenaAlCompletamento, bool additiva,
    std::function<void()> callbackOnCaricata, std::function<void(float)> callbackOnUpdate) {
    if (!dx::Engine::Current()) {
        dx::Log::Warning("Carica scena async: Vai in Play mode!");
        return nullptr;
    }
    if (!chiamante) {
        dx::Log::Warning("Carica scena async: serve un behaviour su cui far girare il caricamento!");
        return nullptr;
    }
    // Created here rather than inside the coroutine, so that the caller and the routine work on
    // the same loader object.
    auto caricatore = std::make_shared<CaricatoreSceneAsync>();
    chiamante->StartRoutine(CaricatoreSceneAsync::Carica(caricatore, nomeScena, attivaScenaAlCompletamento,
                                                         additiva, std::move(callbackOnCaricata),
                                                         std::move(callbackOnUpdate)));
    return caricatore;
}

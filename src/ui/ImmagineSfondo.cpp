/*
 * Loads a picture chosen or dropped by the user and shows it on the backdrop. PickImage starts a
 * chooser and a routine that waits for it; the routine and the drop listener both end in Carica,
 * which replaces immagine and calls ApplicaImmagine. Update repeats that last step when the quad's
 * scale no longer fits the picture.
 */
#include "ui/ImmagineSfondo.h"

#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/services/ImagePicker.h"
#include "platform/ui/Toggle.h"

DX_REFLECT_BEGIN(ImmagineSfondo, dx::Behaviour)
DX_FIELD(toggle)
DX_FIELD(sfondo)
DX_FIELD(sfondoObj)
DX_METHOD(Bottone)
DX_METHOD(SelezionaImmagine)
DX_METHOD(PickImage)
DX_METHOD(ApplicaImmagine)
DX_METHOD(CheckMark)
DX_REFLECT_END()

float ImmagineSfondo::Larghezza(const dx::Texture* t) {
    // The height check also prevents a division by zero. A 1024 x 512 picture gives 10240 / 512 =
    // 20, twice the fixed y scale of 10.
    if (!t || t->height() <= 0) return 0;
    return float(t->width() * 10) / float(t->height());
}

void ImmagineSfondo::Bottone() {
    PickImage(kMaxSize);
    ApplicaImmagine();
}

void ImmagineSfondo::SelezionaImmagine() {
    Bottone();
}

void ImmagineSfondo::PickImage(int maxSize) {
    // Only one chooser may be pending; a second press leaves the first one and its routine
    // running.
    if (pick_ && !pick_->done()) {
        dx::Log::Info("ImmagineSfondo: the file chooser is already open");
        return;
    }
    dx::Permission permission = dx::Permission::Denied;
    pick_ = dx::ImagePick::Start({kTitolo, kMime, maxSize}, &permission);
    dx::Log::Info(std::string("Permission result: ") + dx::PermissionName(permission));
    if (pick_) StartRoutine(AttendiScelta(pick_, maxSize));
}

// The pick is taken by value, so the routine's frame holds its own share of it while it is
// suspended, whatever happens to pick_.
dx::Routine ImmagineSfondo::AttendiScelta(std::shared_ptr<dx::ImagePick> pick, int maxSize) {
    // A named wait: GCC 12 destroys a temporary's captures twice inside co_await.
    dx::WaitUntil scelta{[pick] { return pick->Poll(); }};
    co_await scelta;
    const std::string path = pick->path() ? pick->path()->string() : "";
    dx::Log::Info("Image path: " + path);
    if (!path.empty()) Carica(path, maxSize);
}

void ImmagineSfondo::Carica(const std::filesystem::path& path, int maxSize) {
    auto loaded = dx::Gallery::LoadImageAtPath(path, {maxSize, true});
    if (!loaded) {
        dx::Log::Warning("Couldn't load texture from " + path.string());
        return;
    }
    // Replaced only after a successful load, so a bad file leaves the old picture in use.
    immagine = std::move(loaded);
    ApplicaImmagine();
}

void ImmagineSfondo::ApplicaImmagine() {
    if (!immagine) {
        // Nothing picked yet and no first picture from the scene: nothing to show.
        dx::Log::Info("ImmagineSfondo: no picture to show yet");
        return;
    }
    if (sfondoMat)
        sfondoMat->SetMainTexture(immagine);
    else
        dx::Log::Warning("ImmagineSfondo: sfondoMat is not set");
    if (sfondo) sfondo->node().SetLocalScale({Larghezza(immagine.get()), 10, 1});
    if (sfondoObj)
        sfondoObj->SetActive(true);
    else
        dx::Log::Warning("ImmagineSfondo: sfondoObj is not set");
    if (toggle) toggle->SetIsOn(true);
}

void ImmagineSfondo::CheckMark() {
    if (toggle && sfondoObj) sfondoObj->SetActive(toggle->isOn());
}

void ImmagineSfondo::OnEnable() {
    // The id is kept for OnDisable, which must remove this same listener. The callback tests its
    // reference before touching the object.
    dropListener_ =
        dx::FileDrop::AddListener([self = dx::Ref<ImmagineSfondo>(this)](const std::filesystem::path& p) {
            if (!self) return;
            dx::Log::Info("Image path: " + p.string());
            self->Carica(p, kMaxSize);
        });
}

void ImmagineSfondo::OnDisable() {
    dx::FileDrop::RemoveListener(dropListener_);
    dropListener_ = 0;
    pick_.reset();  // a disabled behaviour's routine is gone: close its chooser too
}

void ImmagineSfondo::Update() {
    // A hidden backdrop is left alone, because ApplicaImmagine would switch it and the toggle back
    // on.
    if (!sfondoObj || !sfondo || !immagine || !sfondoObj->activeSelf()) return;
    // An exact comparison is enough, as ApplicaImmagine writes the value of this same function.
    if (sfondo->node().localScale().x != Larghezza(immagine.get())) ApplicaImmagine();
}

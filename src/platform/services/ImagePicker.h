#pragma once
// Picking one picture on desktop, and pictures dropped onto the window.
//
// ImagePick::Start opens the desktop's file chooser without a shell: the xdg-desktop-portal
// FileChooser over the session bus when a portal runs, else zenity or kdialog (kdialog first on KDE),
// whichever is installed. It returns at once; Poll() (main thread, never blocks) reports when the
// user has chosen or cancelled. A portal that answers with an error falls through to the next chooser.
// Permission: Granted when a chooser was started, Denied (logged) when the desktop has none.
// Destroying a running pick closes its chooser.
//
// FileDrop: the window calls FileDrop::Dropped for each file dropped on it; listeners (the backdrop)
// receive the path on the main thread, during the window's event handling.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/Gallery.h"

namespace dx {

enum class ChooserKind { Portal, Zenity, Kdialog };
const char* ChooserName(ChooserKind k);

struct PickOptions {
    std::string title = "Select an image";
    std::string mime = "image/png";
    int maxSize = 0;  // carried for the loader; choosers do not scale
};

class ImagePick {
  public:
    // nullptr when no chooser could be started (`*permission` = Denied).
    static std::shared_ptr<ImagePick> Start(const PickOptions& opt, Permission* permission = nullptr);
    // The choosers tried, in order; empty restores the desktop's default order. For tests and flags.
    static void SetChoosers(std::vector<ChooserKind> order);
    static std::vector<ChooserKind> Choosers();

    ~ImagePick();
    ImagePick(const ImagePick&) = delete;
    ImagePick& operator=(const ImagePick&) = delete;

    // Advances the pick; true once it has finished (chosen, cancelled or failed).
    bool Poll();
    bool done() const { return done_; }
    // The chosen file (absolute); empty when cancelled or failed.
    const std::optional<std::filesystem::path>& path() const { return path_; }
    const PickOptions& options() const { return opt_; }
    ChooserKind chooser() const { return current_; }

    struct Portal;  // internal: the D-Bus request

  private:
    ImagePick() = default;
    bool StartNext();  // tries the remaining choosers; false when none started
    bool StartProcess(ChooserKind k);
    bool PollProcess();
    void Finish(std::optional<std::filesystem::path> p);
    void StopProcess();

    PickOptions opt_;
    std::vector<ChooserKind> remaining_;
    ChooserKind current_ = ChooserKind::Zenity;
    bool done_ = false;
    std::optional<std::filesystem::path> path_;
    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
    std::unique_ptr<Portal> portal_;
};

class FileDrop {
  public:
    static int AddListener(std::function<void(const std::filesystem::path&)> fn);
    static void RemoveListener(int id);
    static void Dropped(const std::filesystem::path& file);
};

}  // namespace dx

// The script runner's steps and reads on a host without a GPU: an engine on a fixed clock with a
// portrait canvas (one canvas unit = one pixel) and an event system, as the UI tests use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ScriptRunner.h"
#include "platform/app/Application.h"
#include "platform/core/Json.h"
#include "platform/render/Image.h"
#include "platform/services/ImagePicker.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UiFactory.h"

namespace fs = std::filesystem;
using dexilo::app::Host;
using dx::Json;

// Counts its frames, and remembers where a drag on it went.
class Contatore : public dx::Behaviour, public dx::PointerHandler {
    DX_REFLECTED(Contatore)
  public:
    int frames = 0;
    dx::Vector2 ultimoTrascinamento;
    void Update() override { ++frames; }
    void OnDrag(dx::PointerEvent& e) override { ultimoTrascinamento = e.position; }
};

// The scripts below read these fields by name, as in "Maniglia/Contatore.frames", so renaming one
// means changing the script strings as well.
DX_REFLECT_BEGIN(Contatore, dx::Behaviour)
DX_FIELD(frames)
DX_FIELD(ultimoTrascinamento)
DX_REFLECT_END()

namespace {

// The step tests count on the link between time and frames here. Frame() steps the engine exactly
// once and the clock moves 1/60 s per step, so half a second of waiting is 30 frames.
class FakeHost final : public Host {
  public:
    FakeHost() : engine_(std::make_unique<dx::ManualClock>(1.0 / 60.0)) {}
    dx::Engine& engine() override { return engine_; }
    void Frame() override { engine_.Step(); }
    // Always fails and leaves the image untouched. The message is written only when the caller
    // passes a place for it.
    bool Capture(dx::Image&, std::string* error) override {
        if (error) *error = "no GPU in this test";
        return false;
    }
    int width() const override { return 720; }
    int height() const override { return 1280; }
    bool running() const override { return true; }
    int RunLoop() override { return 0; }
    const dexilo::app::FrameTimes& lastFrameTimes() const override { return times_; }

  private:
    dx::Engine engine_;
    dexilo::app::FrameTimes times_;
};

struct ScriptRunnerTest : ::testing::Test {
    FakeHost host;
    dx::SceneObject* root = nullptr;
    Contatore* contatore = nullptr;
    fs::path dir;

    // The host member exists before this body runs, so the engine is there when the canvas and
    // images are made. Each image is created before Place looks it up by name. The closing Frame()
    // means the counter has already run when a test starts, which is why tests record a starting
    // count instead of assuming zero.
    ScriptRunnerTest() {
        dx::Screen::SetSize(720, 1280);
        dx::Screen::SetDpi(0);
        root = &dx::UiFactory::CreateCanvas("Canvas", {720, 1280}, 0.5f)->object();
        dx::UiFactory::CreateEventSystem();
        auto* img = dx::UiFactory::CreateImage(root, "Maniglia", {100, 100}, dx::Color::white());
        contatore = img->object().AddComponent<Contatore>();
        Place("Maniglia", {200, 300});
        dx::UiFactory::CreateImage(root, "Bersaglio", {40, 40}, dx::Color::white());
        Place("Bersaglio", {500, 900});
        host.Frame();
        // The process id keeps test processes running side by side out of each other's files.
        // Tests in one process reuse the same name, so the destructor has to clear it.
        dir = fs::temp_directory_path() / ("dexilo-runner-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    ~ScriptRunnerTest() override {
        // With an error code, a failed removal is ignored rather than thrown out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Moves an object to a point given in screen pixels. The anchored position is measured from
    // the canvas centre, so half the canvas is subtracted: Maniglia at (200, 300) gets (-160,
    // -340). The object must exist and have a UIRect, since neither lookup is checked.
    void Place(const std::string& name, dx::Vector2 screen) {
        host.engine()
            .FindObjectByName(name, true)
            ->GetComponent<dx::UIRect>()
            ->SetAnchoredPosition(screen - dx::Vector2(360, 640));
    }

    // Runs the steps from the first frame; the error when a step fails, "" when all pass.
    std::string Run(const std::string& steps) {
        // The caller passes the whole JSON array, brackets included, and it becomes the "steps" of
        // a single section that is also the start.
        auto json = dx::json::Parse(R"({"start": "first", "steps": )" + steps + "}");
        EXPECT_TRUE(json) << steps;
        if (!json) return "unparsable";
        std::string error;
        bool ok = dexilo::app::RunScript(host, *json, &error);
        // Holds the runner to its contract in both directions: a failure must explain itself, and
        // a success must leave the error empty.
        EXPECT_EQ(ok, error.empty()) << error;
        return ok ? "" : error;
    }
};

TEST_F(ScriptRunnerTest, DropGivesListenersTheAbsolutePathInOneFrame) {
    std::vector<fs::path> dropped;
    int id = dx::FileDrop::AddListener([&](const fs::path& p) { dropped.push_back(p); });
    int before = contatore->frames;
    EXPECT_EQ(Run(R"([{"drop": "sub/pic.png"}])"), "");
    // The listener holds a reference to the local vector, so it goes before the first ASSERT,
    // which could leave the test early and keep a dangling reference registered.
    dx::FileDrop::RemoveListener(id);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], fs::current_path() / "sub/pic.png");
    EXPECT_EQ(contatore->frames, before + 1);
}

TEST_F(ScriptRunnerTest, TypedTextReachesTheTappedFieldAndReadsBack) {
    dx::UiFactory::CreateTextField(root, "Campo", "hint", {400, 80});
    Place("Campo", {360, 1000});
    host.Frame();
    // The "type" step names no target: the text goes to whatever has focus, so the tap has to come
    // first. The sample mixes an ampersand, a comma and a two-byte letter to show that the text
    // comes back unchanged.
    EXPECT_EQ(Run(R"([
        {"expect": "Campo/TextField.isFocused", "equals": false},
        {"tap": "Campo"},
        {"type": "a & b, ü"},
        {"expect": "Campo/TextField.text", "equals": "a & b, ü"},
        {"expect": "Campo/TextField.isFocused", "equals": true},
        {"expect": "Campo/TextField.interactable", "equals": true}])"),
              "");
}

TEST_F(ScriptRunnerTest, DragRunsBetweenNamedPointsAndOffsets) {
    // The offset is added to the centre of the named object: (500 - 30, 900 + 12) gives (470,
    // 912). Contatore keeps only the latest drag position, so the last check proves that the final
    // move lands on the target itself and not one step short of it.
    EXPECT_EQ(Run(R"([
        {"expect": "point:Bersaglio", "equals": {"x": 500, "y": 900}},
        {"expect": "point:Maniglia.y", "near": 300, "tol": 0.01},
        {"expect": "point:Maniglia.x", "between": [199.5, 200.5]},
        {"drag": {"from": "Maniglia", "to": {"at": "Bersaglio", "offset": [-30, 12]}, "frames": 5}},
        {"expect": "Maniglia/Contatore.ultimoTrascinamento", "equals": {"x": 470, "y": 912}}])"),
              "");
}

TEST_F(ScriptRunnerTest, UntilRunsFramesOnlyWhileTheExpectationFails) {
    int start = contatore->frames;
    EXPECT_EQ(Run(R"([{"until": "Maniglia/Contatore.frames", "equals": )" + std::to_string(start + 10) +
                  R"(, "within": 1}])"),
              "");
    // The condition is tested before each further frame, so the wait ends exactly on the tenth,
    // far below the 60 frames that one second allows.
    EXPECT_EQ(contatore->frames, start + 10);
    // Already true: no frame at all.
    EXPECT_EQ(Run(R"([{"until": "Maniglia/Contatore.frames", "not": -1}])"), "");
    EXPECT_EQ(contatore->frames, start + 10);
    // Never true: fails after "within" seconds of frames, with the last value.
    std::string err = Run(R"([{"until": "Maniglia/Contatore.frames", "equals": -1, "within": 0.5}])");
    // Half a second at 60 frames a second is 30 frames. Added to the ten from the first wait, and
    // none from the second, that makes the 40 checked next.
    EXPECT_NE(err.find("after 30 frames"), std::string::npos) << err;
    EXPECT_EQ(contatore->frames, start + 40);
}

TEST_F(ScriptRunnerTest, ReadsFilesImagesTheScreenAndWhatIsOnIt) {
    // Each temporary stream closes at the end of its statement, so the contents are on disk before
    // the script reads them.
    std::ofstream(dir / "t.txt") << "Suggestion=a b\n";
    std::ofstream(dir / "r.json") << R"([{"path": "/s", "form": {"Suggestion": "x"}, "method": "POST"}])";
    std::ofstream(dir / "bad.png") << "not a picture";
    dx::Image img(30, 20, dx::PixelFormat::RGB8);
    ASSERT_TRUE(dx::WritePng(img, (dir / "p.png").string()));
    // The image is 40 wide, so centred on 710 it spans 690 to 730 and passes the 720 edge. Its
    // centre is still inside, so "onscreen" must look at the whole rectangle.
    Place("Bersaglio", {710, 900});  // half off the right edge
    host.Frame();
    const std::string d = dir.string();
    // A missing text file, text that is not JSON and a broken picture all read as null instead of
    // failing the step. The JSON comparison ignores key order: the file has "path" first, the
    // expectation "method".
    EXPECT_EQ(Run(R"([
        {"expect": "text:)" +
                  d + R"(/t.txt", "equals": "Suggestion=a b\n"},
        {"expect": "text:)" +
                  d + R"(/none.txt", "equals": null},
        {"expect": "json:)" +
                  d + R"(/r.json", "equals":
            [{"method": "POST", "path": "/s", "form": {"Suggestion": "x"}}]},
        {"expect": "json:)" +
                  d + R"(/t.txt", "equals": null},
        {"expect": "image:)" +
                  d + R"(/p.png", "equals": [30, 20]},
        {"expect": "image:)" +
                  d + R"(/bad.png", "equals": null},
        {"expect": "screen", "equals": [720, 1280]},
        {"expect": "onscreen:Maniglia", "equals": true},
        {"expect": "onscreen:Bersaglio", "equals": false}])"),
              "");
}

TEST_F(ScriptRunnerTest, MalformedStepsNameTheStepAndTheFault) {
    // Most cases are faults in how the step is written. The [0, 100] one is well formed and fails
    // on its value, because Maniglia's x is 200.
    struct Case {
        const char* step;
        const char* error;
    } cases[] = {
        {R"({"drop": 3})", "\"drop\" must be a file path"},
        {R"({"type": 5})", "\"type\" must be a text"},
        {R"({"until": "screen"})", "need \"equals\", \"near\", \"between\" or \"not\""},
        {R"({"expect": "point:Maniglia.x", "between": [0]})", "\"between\" must be [low, high]"},
        {R"({"expect": "point:Maniglia.x", "between": [0, 100]})", "expected 0 to 100, got 200"},
        {R"({"until": "screen", "equals": 1, "within": -1})", "\"within\" must be 0 to 600 seconds"},
        {R"({"drag": {"from": "Maniglia", "to": "Nessuno"}})", "no object named \"Nessuno\""},
        {R"({"drag": {"from": {"offset": [1, 2]}, "to": [0, 0]}})", "malformed"},
        {R"({"expect": "point:Maniglia.z", "equals": 0})", "no part \"z\""},
    };
    for (const Case& c : cases) {
        std::string err = Run(std::string("[") + c.step + "]");
        // Every script here holds a single step, so the number in the message must be 1: steps are
        // counted from one.
        EXPECT_NE(err.find("step 1"), std::string::npos) << c.step << ": " << err;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.step << ": " << err;
    }
}

}  // namespace

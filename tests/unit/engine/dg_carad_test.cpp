/*
 * Tests TDGCarad against a software Direct3D 9 host: the device type and vertex processing it
 * picks, its depth-stencil format choice, window sizing, recovery from device loss, teardown and
 * release counts, start-up without Direct3D, one component per window, its defaults, its
 * floating-point mask, and its full log. Each test shapes the fake adapter through SoftHost()
 * before building the component on a headless owner window, then calls Loaded() and other methods
 * in order. It checks the component's state, the log file read back through LogLines(), and
 * Halts_, which counts error halts. HasLine and LineStartingWith compare only the text after a
 * line's number, separator and indentation.
 */
#include "dg_carad.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "dg_device_test_support.h"
#include "dg_log_fixture.h"
#include "headless_owner_window.h"
#include "soft_d3d9.h"
#include "soft_d3d9/soft_d3d9_fixture.h"
#include "text_conversion.h"

namespace {

using TLines = std::vector<std::string>;

// The log's texts are code page 932; the expectations are written as they read.
std::string Sjis(const std::string& Utf8) {
    return Cp932FromUtf8(Utf8);
}

// True when, in some line, the text after the first " | " and any blanks equals Text exactly. For
// example, "#00003 |     abc" matches "abc". Lines without the separator, or with only blanks
// after it, never match, so an empty Text never matches.
bool HasLine(const TLines& Lines, const std::string& Text) {
    for (const std::string& line : Lines) {
        const std::size_t bar = line.find(" | ");
        if (bar != std::string::npos && line.find_first_not_of(' ', bar + 3) != std::string::npos &&
            line.substr(line.find_first_not_of(' ', bar + 3)) == Text) {
            return true;
        }
    }
    return false;
}

// The first line whose text starts with Prefix, without its number and indentation; empty
// when there is none.
std::string LineStartingWith(const TLines& Lines, const std::string& Prefix) {
    for (const std::string& line : Lines) {
        const std::size_t bar = line.find(" | ");
        const std::size_t text =
            bar == std::string::npos ? std::string::npos : line.find_first_not_of(' ', bar + 3);
        // An empty Prefix matches the first line that has any text after its indentation.
        if (text != std::string::npos && line.compare(text, Prefix.size(), Prefix) == 0) {
            return line.substr(text);
        }
    }
    return {};
}

// A registrant that notes its callbacks and its destruction, and whether the device was
// still there when it was destroyed.
class TJournalResource : public IDGResourceOwner {
  public:
    // Registers four callbacks that each append one word to the shared journal. They capture this,
    // so the object must stay where it is while it is registered. Id_ keeps the id for
    // unregistering.
    TJournalResource(TDGCarad& DG, std::vector<std::string>& Journal, std::string Name)
        : Dg_(DG), Journal_(Journal) {
        Id_ = DG.Resources().RegisterResource(
            *this, std::move(Name), [this] { Note("release"); }, [this] { Note("rebuild"); },
            [this] { Note("before-reset"); }, [this] { Note("after-reset"); });
    }
    // Unregisters only if DestroyOwner has not already done so.
    ~TJournalResource() override { Unregister(); }

    std::string ClassName() const override { return "TJournalResource"; }
    void DestroyOwner() override {
        // Records whether the device still existed when the component destroyed this owner.
        Note(Dg_.Device() != nullptr ? "destroy with device" : "destroy without device");
        Unregister();
    }

  private:
    void Note(const std::string& What) { Journal_.push_back(What); }
    // Registered_ is cleared before the call, so the destructor after DestroyOwner does not
    // unregister a second time.
    void Unregister() {
        if (Registered_) {
            Registered_ = false;
            Dg_.Resources().UnregisterResource(Id_);
        }
    }

    TDGCarad& Dg_;
    std::vector<std::string>& Journal_;
    // Holds the id returned by RegisterResource. It is used only by Unregister.
    std::int32_t Id_ = 0;
    bool Registered_ = true;
};

// A registrant left to the component, as a window that forgot to free a texture: its
// destruction by the component ends it.
class TForgottenResource : public TJournalResource {
  public:
    using TJournalResource::TJournalResource;
    // The base call unregisters first. Then delete this runs the destructor, which finds
    // Registered_ false. Nothing may use the object after this returns.
    void DestroyOwner() override {
        TJournalResource::DestroyOwner();
        delete this;
    }
};

// Without halting, so that a reported failure lets the test look at what follows.
const TDGDebugOption LogOnly{dgoDebugMessage, dgoDetailedLog};

// CreationOf reads back the parameters the device was really created with and expects the query
// itself to succeed.
class TDGCaradTest : public TDGSoftDeviceTest {
  protected:
    static D3DDEVICE_CREATION_PARAMETERS CreationOf(const TDGCarad& DG) {
        D3DDEVICE_CREATION_PARAMETERS creation{};
        EXPECT_EQ(DG.Device()->GetCreationParameters(&creation), D3D_OK);
        return creation;
    }
};

// One row per adapter and option combination. The first four fields set the fake adapter and the
// component's options; the rest give the expected device type, raw behaviour flags and log lines.
struct TCreationCase {
    const char* Name;
    bool HalMissing;
    bool HardwareTransformAndLight;
    bool UseREFDevice;
    bool UseSoftwareVertexProcessing;
    D3DDEVTYPE DeviceType;
    DWORD Behavior;
    const char* AccelerationLine;
    const char* VertexProcessingLine;  // empty: none
};

// The acceleration line must appear and its opposite must not. A T&L line appears only for a HAL
// device, so the reference rows expect neither.
TEST_F(TDGCaradTest, ChoosesDeviceTypeAndVertexProcessingFromCapsAndOptions) {
    const TCreationCase cases[] = {
        {"HAL with hardware T&L", false, true, false, false, D3DDEVTYPE_HAL, 0x40,
         "ハードウェアアクセラレーションを利用します", "ハードウェアT&Lを利用します"},
        {"HAL without hardware T&L", false, false, false, false, D3DDEVTYPE_HAL, 0x20,
         "ハードウェアアクセラレーションを利用します", "ソフトウェアT&Lを利用します"},
        {"software vertex processing asked for", false, true, false, true, D3DDEVTYPE_HAL, 0x20,
         "ハードウェアアクセラレーションを利用します", "ソフトウェアT&Lを利用します"},
        {"reference device asked for", false, true, true, false, D3DDEVTYPE_REF, 0x20,
         "ソフトウェアエミュレーションを利用します", ""},
        {"no HAL", true, true, false, false, D3DDEVTYPE_REF, 0x20,
         "ソフトウェアエミュレーションを利用します", ""},
    };
    for (const TCreationCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Restores the default flags and counters and points the log at the scratch folder, so
        // LogLines() reads this case's file from line one.
        ResetDGLogState();
        DGLogState().LogFolder = Scratch_.Path();
        SoftHost().Adapter.HalMissing = c.HalMissing;
        SoftHost().Adapter.HardwareTransformAndLight = c.HardwareTransformAndLight;
        // A fresh window per case, because the component is bound to its owner window.
        THeadlessOwnerWindow owner(320, 240);
        {
            // The inner scope destroys the component before Halts_ is checked, so halts during
            // teardown count too.
            TDGCarad dg(owner);
            dg.UseREFDevice = c.UseREFDevice;
            dg.UseSoftwareVertexProcessing = c.UseSoftwareVertexProcessing;
            dg.Loaded();
            ASSERT_NE(dg.Device(), nullptr);
            const D3DDEVICE_CREATION_PARAMETERS creation = CreationOf(dg);
            EXPECT_EQ(creation.DeviceType, c.DeviceType);
            EXPECT_EQ(creation.BehaviorFlags, c.Behavior);
            EXPECT_EQ(creation.hFocusWindow, owner.Handle());
            EXPECT_EQ(dg.DeviceType(), c.DeviceType);
            EXPECT_TRUE(dg.Windowed());
            EXPECT_EQ(dg.BackBufferWidth(), 320u);
            EXPECT_EQ(dg.BackBufferHeight(), 240u);
            EXPECT_EQ(dg.BackBufferCount(), 1);
            EXPECT_NE(dg.BackBuffers(0), nullptr);

            const TLines lines = LogLines();
            EXPECT_TRUE(HasLine(lines, Sjis(c.AccelerationLine)));
            const std::string other = c.DeviceType == D3DDEVTYPE_HAL
                                          ? "ソフトウェアエミュレーションを利用します"
                                          : "ハードウェアアクセラレーションを利用します";
            EXPECT_FALSE(HasLine(lines, Sjis(other)));
            // Each T&L line must be present exactly when it equals the expected one; an empty
            // expectation means neither is present.
            for (const char* tnL : {"ハードウェアT&Lを利用します", "ソフトウェアT&Lを利用します"}) {
                EXPECT_EQ(HasLine(lines, Sjis(tnL)), std::string(tnL) == c.VertexProcessingLine)
                    << tnL;
            }
        }
        EXPECT_EQ(Halts_, 0);
    }
}

// Refused lists the formats the fake adapter rejects; Candidates are tried in the order given.
struct TDepthCase {
    const char* Name;
    std::vector<D3DFORMAT> Candidates;
    std::vector<D3DFORMAT> Refused;
    D3DFORMAT Chosen;
    bool DeviceMade;
};

TEST_F(TDGCaradTest, ChoosesTheFirstMatchingDepthStencilFormat) {
    const TDepthCase cases[] = {
        {"no depth buffer asked for", {}, {}, D3DFMT_UNKNOWN, true},
        {"first candidate matches", {D3DFMT_D24S8, D3DFMT_D16}, {}, D3DFMT_D24S8, true},
        {"first refused, second taken", {D3DFMT_D32, D3DFMT_D16}, {D3DFMT_D32}, D3DFMT_D16, true},
        {"none matches", {D3DFMT_D32}, {D3DFMT_D32}, D3DFMT_UNKNOWN, false},
    };
    for (const TDepthCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetDGLogState();
        DGLogState().LogFolder = Scratch_.Path();
        SoftHost().Adapter.RefusedDepthStencilFormats = c.Refused;
        THeadlessOwnerWindow owner(320, 240);
        {
            TDGCarad dg(owner);
            // LogOnly lets the "none matches" device failure be logged without halting.
            dg.SetDebugOption(LogOnly);
            dg.Loaded();
            dg.SetWindowMode(640, 480, c.Candidates, 0, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE,
                             0);
            const TLines lines = LogLines();
            EXPECT_EQ(dg.PresentParameters().AutoDepthStencilFormat, c.Chosen);
            EXPECT_EQ(dg.PresentParameters().EnableAutoDepthStencil != FALSE,
                      !c.Candidates.empty());
            // The last creation's lines: the not-found line only when nothing was chosen.
            const std::string notFound =
                Sjis("希望のデプスステンシルサーフェスのフォーマットが見つかりませんでした");
            // The log holds two creations, one from Loaded() with no candidates and one from
            // SetWindowMode(), so the scan keeps the last index of each line kind. Only the second
            // creation is judged.
            std::size_t lastNotFound = 0;
            std::size_t lastFormat = 0;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // Wrapping one line in a braced list lets the helpers test a single line.
                if (HasLine({lines[i]}, notFound)) {
                    lastNotFound = i;
                }
                if (!LineStartingWith({lines[i]},
                                      Sjis("デプスステンシルサーフェスのフォーマット..."))
                         .empty()) {
                    lastFormat = i;
                }
            }
            EXPECT_EQ(LineStartingWith({lines[lastFormat]}, Sjis("デプス")),
                      Sjis("デプスステンシルサーフェスのフォーマット...") +
                          (c.Chosen == D3DFMT_UNKNOWN ? "UNKNOWN"
                           : c.Chosen == D3DFMT_D24S8 ? "D24S8"
                                                      : "D16"));
            // The not-found line directly precedes the format line only when nothing was chosen.
            // With candidates {D24S8, D16}, the last not-found line comes from Loaded() and lies
            // well before lastFormat.
            EXPECT_EQ(lastNotFound + 1 == lastFormat, c.Chosen == D3DFMT_UNKNOWN);
            // When candidates are given, auto depth stencil stays enabled even if none was found,
            // and in that row device creation is expected to fail.
            if (c.DeviceMade) {
                ASSERT_NE(dg.Device(), nullptr);
                EXPECT_EQ(dg.DepthStencilSurface() != nullptr, c.Chosen != D3DFMT_UNKNOWN);
                if (dg.DepthStencilSurface() != nullptr) {
                    D3DSURFACE_DESC desc{};
                    dg.DepthStencilSurface()->GetDesc(&desc);
                    EXPECT_EQ(desc.Format, c.Chosen);
                }
            } else {
                EXPECT_EQ(dg.Device(), nullptr);
                EXPECT_EQ(dg.DepthStencilSurface(), nullptr);
                // rfind(prefix, 0) == 0 is a starts-with test: the failure line begins with the
                // message and "(Error Code = ", whatever code follows.
                EXPECT_EQ(
                    LineStartingWith(lines, Sjis("Direct3DDeviceオブジェクトの生成に失敗しました"))
                        .rfind(Sjis("Direct3DDeviceオブジェクトの生成に失敗しました") +
                                   "(Error Code = ",
                               0),
                    0u);
            }
        }
        EXPECT_EQ(Halts_, 0);
    }
}

TEST_F(TDGCaradTest, SetWindowModeSizesClientAreaAndBackBuffer) {
    // The frame adds 8 to the width and 34 to the height of the client area, and the position
    // 50,60 is kept. A 640x480 client therefore gives a 648x514 window, after the 328x274
    // placement made by Loaded().
    THeadlessOwnerWindow owner(320, 240, 8, 34, 50, 60);
    TDGCarad dg(owner);
    dg.Loaded();
    dg.SetWindowMode(640, 480, {}, 0, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);

    const std::vector<TWindowPlacement> expected = {{50, 60, 328, 274}, {50, 60, 648, 514}};
    EXPECT_EQ(owner.Placements, expected);
    EXPECT_EQ(dg.BackBufferWidth(), 640u);
    EXPECT_EQ(dg.BackBufferHeight(), 480u);
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(dg.Direct3D()->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    // In windowed mode the back buffer takes the desktop format of adapter 0.
    EXPECT_EQ(dg.BackBufferFormat(), desktop.Format);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(dg.BackBuffers(0)->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 640u);
    EXPECT_EQ(desc.Height, 480u);
    EXPECT_EQ(desc.Format, desktop.Format);
    EXPECT_EQ(dg.PresentParameters().hDeviceWindow, owner.Handle());
    EXPECT_EQ(Halts_, 0);
}

TEST_F(TDGCaradTest, DeviceLossIsRecoveredByResetDevice) {
    THeadlessOwnerWindow owner(320, 240);
    std::vector<std::string> journal;
    TDGCarad dg(owner);
    dg.Loaded();
    TJournalResource resource(dg, journal, "probe");
    const D3DPRESENT_PARAMETERS before = dg.PresentParameters();

    // After the loss, the first TestCooperativeLevel reports DEVICELOST and later calls report
    // DEVICENOTRESET.
    SoftLoseDevice(dg.Device(), 1);
    EXPECT_EQ(dg.Device()->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(dg.Device()->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // A reset that fails is reported, and a later one still recovers.
    SoftDeviceSwitchesOf(dg.Device())->FailingResets = 1;
    dg.ResetDevice();
    EXPECT_EQ(Halts_, 1);
    ASSERT_FALSE(LinesAtHalt_.empty());
    // The text begins five bytes after the separator's start: three for " | " and two blanks for
    // one indentation level.
    EXPECT_EQ(LinesAtHalt_.back().find(Sjis("リセットに失敗しました") + "(Error Code = "),
              LinesAtHalt_.back().find(" | ") + 5);
    EXPECT_EQ(dg.Device()->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    dg.ResetDevice();
    EXPECT_EQ(Halts_, 1);
    EXPECT_EQ(dg.Device()->TestCooperativeLevel(), D3D_OK);
    // After recovery the parameters match those before the loss, and the back buffer is again
    // 320x240.
    EXPECT_TRUE(SoftSameParameters(dg.PresentParameters(), before));
    ASSERT_EQ(dg.BackBufferCount(), 1);
    ASSERT_NE(dg.BackBuffers(0), nullptr);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(dg.BackBuffers(0)->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 320u);
    EXPECT_EQ(desc.Height, 240u);
    // Both resets, the failed one included, call before-reset and after-reset; neither calls
    // release or rebuild.
    const std::vector<std::string> expected = {"before-reset", "after-reset", "before-reset",
                                               "after-reset"};
    EXPECT_EQ(journal, expected);
    const TLines lines = LogLines();
    EXPECT_TRUE(HasLine(lines, Sjis("■■■Direct3DDeviceをリセットします■■■")));
    EXPECT_TRUE(HasLine(lines, Sjis("■■■Direct3DDeviceをリセットしました■■■")));
}

TEST_F(TDGCaradTest, DestroyReleasesEverythingWithCountZero) {
    THeadlessOwnerWindow owner(320, 240);
    std::vector<std::string> journal;
    {
        TDGCarad dg(owner);
        dg.Loaded();
        dg.SetWindowMode(200, 100, {D3DFMT_D16}, 0, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);
        ASSERT_NE(dg.DepthStencilSurface(), nullptr);
        // A registrant nobody destroyed: the component destroys it while the device is alive.
        new TForgottenResource(dg, journal, "forgotten");
        EXPECT_EQ(SoftLiveObjects().Direct3D, LiveBefore_.Direct3D + 1);
        EXPECT_EQ(SoftLiveObjects().Devices, LiveBefore_.Devices + 1);
    }
    // A halt here would mean some Release call left a count other than zero.
    EXPECT_EQ(Halts_, 0) << "a release count other than 0";
    ASSERT_FALSE(journal.empty());
    // The forgotten resource was destroyed before the device was released. As the first
    // registration it has ID 0.
    EXPECT_EQ(journal.front(), "destroy with device");
    const TLines lines = LogLines();
    EXPECT_TRUE(
        HasLine(lines, Sjis("ID 0(forgotten) のDGCaradリソースは、明示的に解放されていません")));
    EXPECT_TRUE(HasLine(lines, Sjis("デプスステンシルサーフェスを解放します")));
    EXPECT_TRUE(HasLine(lines, Sjis("Direct3Dオブジェクトの解放を行います")));
    // A new component may sit on the same window once the first is gone.
    TDGCarad next(owner);
}

TEST_F(TDGCaradTest, ReferenceStillHeldIsReportedWithItsCount) {
    THeadlessOwnerWindow owner(320, 240);
    IDirect3DDevice9* kept = nullptr;
    {
        TDGCarad dg(owner);
        dg.SetDebugOption(LogOnly);
        dg.Loaded();
        kept = dg.Device();
        // The extra reference leaves the device's count at 1 after the component releases it. That
        // count is logged as the error code $00000001, and the test then drops it to 0.
        kept->AddRef();
    }
    EXPECT_EQ(LineStartingWith(LogLines(), Sjis("Direct3DDeviceオブジェクトの解放に失敗しました")),
              Sjis("Direct3DDeviceオブジェクトの解放に失敗しました") +
                  "(Error Code = UNKNOWN ERROR ... $00000001)");
    EXPECT_EQ(kept->Release(), 0u);
}

TEST_F(TDGCaradTest, WithoutDirect3DNothingCallsIntoIt) {
    // Direct3D creation fails, so every later call must work without a Direct3D object.
    SoftHost().Direct3DCreateFails = true;
    THeadlessOwnerWindow owner(320, 240);
    {
        TDGCarad dg(owner);
        dg.SetDebugOption(LogOnly);
        dg.Loaded();
        EXPECT_EQ(dg.Direct3D(), nullptr);
        EXPECT_EQ(dg.Device(), nullptr);
        const TLines afterLoaded = LogLines();
        ASSERT_FALSE(afterLoaded.empty());
        EXPECT_EQ(LineStartingWith({afterLoaded.back()}, Sjis("Direct3Dオ")),
                  Sjis("Direct3Dオプジェクトすら生成できません、論外") +
                      "(Error Code = UNKNOWN ERROR ... $00000001)");
        // The owner is never resized, and the indentation is back to 0 after the failed start-up.
        EXPECT_TRUE(owner.Placements.empty());
        EXPECT_EQ(DGLogState().LogIndent, 0);

        dg.SetWindowMode(640, 480, {}, 0, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);
        EXPECT_EQ(dg.Device(), nullptr);
        EXPECT_EQ(dg.BackBufferCount(), 0);
        dg.ResetDevice();
        // Without Direct3D, GetDisplayMode returns a zeroed mode.
        EXPECT_EQ(dg.GetDisplayMode(0).Width, 0u);
    }
    const TLines lines = LogLines();
    EXPECT_TRUE(HasLine(lines, Sjis("Direct3Dオブジェクトの解放を行います")));
    // An empty result means no release failure was logged.
    EXPECT_EQ(LineStartingWith(lines, Sjis("Direct3Dオブジェクトの解放に失敗")), "");
    EXPECT_EQ(Halts_, 0);
}

TEST_F(TDGCaradTest, SecondComponentOnOneWindowIsRefused) {
    THeadlessOwnerWindow owner(320, 240);
    TDGCarad first(owner);
    // The second constructor must throw before it binds to the window, leaving the first one
    // bound.
    try {
        TDGCarad second(owner);
        ADD_FAILURE() << "a second component was made";
    } catch (const EDGCaradError& error) {
        EXPECT_EQ(std::string(error.what()),
                  Sjis("DGCaradコンポーネントを、同一フォームに2つ以上貼る事はできません"));
    }
    EXPECT_EQ(&first.OwnerControl(), &owner);
}

TEST_F(TDGCaradTest, DefaultsAndAlphaFormats) {
    THeadlessOwnerWindow owner(320, 240);
    const TDGCarad dg(owner);
    EXPECT_EQ(dg.DebugOption(), DefaultDGDebugOption);
    EXPECT_FALSE(dg.UseREFDevice);
    EXPECT_FALSE(dg.UseSoftwareVertexProcessing);
    EXPECT_EQ(dg.Direct3D(), nullptr);
    EXPECT_EQ(dg.Device(), nullptr);
    const std::vector<D3DFORMAT> alpha(DGAlphaFormats.begin(), DGAlphaFormats.end());
    // Checks the order of the alpha formats as well as their members.
    EXPECT_EQ(alpha, (std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5}));
}

#if defined(__SSE__)
TEST_F(TDGCaradTest, LoadedMasksFloatingPointExceptions) {
    const unsigned saved = _MM_GET_EXCEPTION_MASK();
    // Unmasks divide-by-zero and invalid-operation traps so that the mask set by Loaded() is
    // visible.
    _MM_SET_EXCEPTION_MASK(_MM_MASK_MASK & ~(_MM_MASK_DIV_ZERO | _MM_MASK_INVALID));
    THeadlessOwnerWindow owner(320, 240);
    {
        TDGCarad dg(owner);
        dg.Loaded();
        EXPECT_EQ(_MM_GET_EXCEPTION_MASK(), static_cast<unsigned>(_MM_MASK_MASK));
    }
    // Restores the mask even if the expectation failed.
    _MM_SET_EXCEPTION_MASK(saved);
}
#endif

// The whole log of a start-up, a switch to another size and the end, line by line.
TEST_F(TDGCaradTest, LogOfLoadedSetWindowModeAndDestroy) {
    THeadlessOwnerWindow owner(320, 240);
    D3DADAPTER_IDENTIFIER9 id{};
    {
        TDGCarad dg(owner);
        dg.Loaded();
        ASSERT_EQ(dg.Direct3D()->GetAdapterIdentifier(0, 0, &id), D3D_OK);
        dg.SetWindowMode(1024, 768, {}, 0, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);
    }
    // Each field is printed as exactly eight hex digits, which fits the 128-byte buffer with its
    // labels.
    char ids[128];
    std::snprintf(ids, sizeof ids,
                  "VendorID : %.8x, DeviceID : %.8x, SubSysID : %.8x, Revision : %.8x",
                  static_cast<unsigned>(id.VendorId), static_cast<unsigned>(id.DeviceId),
                  static_cast<unsigned>(id.SubSysId), static_cast<unsigned>(id.Revision));

    std::vector<std::pair<int, std::string>> expected;
    auto add = [&expected](int Indent, const std::string& Utf8) {
        expected.emplace_back(Indent, Utf8);
    };
    // At start-up no device exists yet, so the back buffer and device release lines appear only
    // when WithDevice is set.
    auto releaseBlock = [&add](int I, bool WithDevice) {
        add(I, "");
        add(I, "■■■Direct3Dデバイスを解放します■■■");
        add(I + 1, "全てのDGCaradリソースを解放します");
        if (WithDevice) {
            add(I + 1, "バックバッファを解放します");
            add(I + 1, "Direct3DDeviceオブジェクトの解放を行います");
        }
        add(I, "■■■Direct3Dデバイスを解放しました■■■");
        add(I, "");
    };
    // The release block nests one level in and the creation lines two levels in. No depth
    // candidates are given, so the not-found and UNKNOWN lines always appear.
    auto windowModeBlock = [&](int I, bool WithDevice, const std::string& Size) {
        add(I, "");
        add(I, "■■■Windowモードへ移行します■■■");
        releaseBlock(I + 1, WithDevice);
        add(I + 1, "");
        add(I + 1, "■■■画面モードを初期化します■■■");
        add(I + 2, std::string("Driver : ") + id.Driver);
        add(I + 2, std::string("Description : ") + id.Description);
        add(I + 2, ids);
        add(I + 2, "ウィンドウモード " + Size + "で初期化します");
        add(I + 2, "ハードウェアアクセラレーションを利用します");
        add(I + 2, "希望のデプスステンシルサーフェスのフォーマットが見つかりませんでした");
        add(I + 2, "デプスステンシルサーフェスのフォーマット...UNKNOWN");
        add(I + 2, "ハードウェアT&Lを利用します");
        add(I + 2, "Direct3DDeviceオブジェクトの生成を行います");
        add(I + 2, "全てのDGCaradリソースを再構築します");
        add(I + 1, "■■■画面モードを初期化しました■■■");
        add(I + 1, "");
        add(I, "■■■Windowモードへ移行しました■■■");
        add(I, "");
    };
    add(0, "");
    add(0, "■■■起動時の初期化をします■■■");
    add(1, "Direct3Dを生成します");
    add(1, "ウィンドウのクライアント領域のサイズに合わせて初期化を開始します");
    windowModeBlock(1, false, "320x240");
    add(0, "■■■DGCarad 起動しました■■■");
    add(0, "");
    windowModeBlock(0, true, "1024x768");
    add(0, "");
    add(0, "■■■お別れの時がやってまいりました■■■");
    add(1, "DGCaradオブジェクトの解放に伴い、全ての関連オブジェクトを解放します");
    releaseBlock(1, true);
    add(1, "Direct3Dオブジェクトの解放を行います");
    add(0, "■■■それではごきげんよう■■■");
    add(0, "");

    const TLines lines = LogLines();
    // Checking the size first keeps expected[i] in range below.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        char number[16];
        // %.5d pads the number to five digits. For example, entry 9 at level 2 must read "#00009 |
        // " followed by four blanks and the text.
        std::snprintf(number, sizeof number, "#%.5d | ", static_cast<int>(i + 1));
        EXPECT_EQ(lines[i],
                  number + std::string(2 * expected[i].first, ' ') + Sjis(expected[i].second))
            << "line " << i + 1;
    }
    EXPECT_EQ(Halts_, 0);
}

}  // namespace

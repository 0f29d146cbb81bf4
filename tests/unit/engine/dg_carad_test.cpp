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

bool HasLine(const TLines& Lines, const std::string& Text) {
    for (const std::string& Line : Lines) {
        const std::size_t Bar = Line.find(" | ");
        if (Bar != std::string::npos && Line.find_first_not_of(' ', Bar + 3) != std::string::npos &&
            Line.substr(Line.find_first_not_of(' ', Bar + 3)) == Text) {
            return true;
        }
    }
    return false;
}

// The first line whose text starts with Prefix, without its number and indentation; empty
// when there is none.
std::string LineStartingWith(const TLines& Lines, const std::string& Prefix) {
    for (const std::string& Line : Lines) {
        const std::size_t Bar = Line.find(" | ");
        const std::size_t Text =
            Bar == std::string::npos ? std::string::npos : Line.find_first_not_of(' ', Bar + 3);
        if (Text != std::string::npos && Line.compare(Text, Prefix.size(), Prefix) == 0) {
            return Line.substr(Text);
        }
    }
    return {};
}

// A registrant that notes its callbacks and its destruction, and whether the device was
// still there when it was destroyed.
class TJournalResource : public IDGResourceOwner {
  public:
    TJournalResource(TDGCarad& DG, std::vector<std::string>& Journal, std::string Name)
        : DG(DG), Journal(Journal) {
        ID = DG.Resources().RegisterResource(
            *this, std::move(Name), [this] { Note("release"); }, [this] { Note("rebuild"); },
            [this] { Note("before-reset"); }, [this] { Note("after-reset"); });
    }
    ~TJournalResource() override { Unregister(); }

    std::string ClassName() const override { return "TJournalResource"; }
    void DestroyOwner() override {
        Note(DG.Device() != nullptr ? "destroy with device" : "destroy without device");
        Unregister();
    }

  private:
    void Note(const std::string& What) { Journal.push_back(What); }
    void Unregister() {
        if (Registered) {
            Registered = false;
            DG.Resources().UnregisterResource(ID);
        }
    }

    TDGCarad& DG;
    std::vector<std::string>& Journal;
    std::int32_t ID = 0;
    bool Registered = true;
};

// A registrant left to the component, as a window that forgot to free a texture: its
// destruction by the component ends it.
class TForgottenResource : public TJournalResource {
  public:
    using TJournalResource::TJournalResource;
    void DestroyOwner() override {
        TJournalResource::DestroyOwner();
        delete this;
    }
};

// Without halting, so that a reported failure lets the test look at what follows.
const TDGDebugOption LogOnly{dgoDebugMessage, dgoDetailedLog};

class TDGCaradTest : public TDGSoftDeviceTest {
  protected:
    static D3DDEVICE_CREATION_PARAMETERS CreationOf(const TDGCarad& DG) {
        D3DDEVICE_CREATION_PARAMETERS Creation{};
        EXPECT_EQ(DG.Device()->GetCreationParameters(&Creation), D3D_OK);
        return Creation;
    }
};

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

TEST_F(TDGCaradTest, ChoosesDeviceTypeAndVertexProcessingFromCapsAndOptions) {
    const TCreationCase Cases[] = {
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
    for (const TCreationCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ResetDGLogState();
        DGLogState().LogFolder = Scratch.Path();
        SoftHost().Adapter.HalMissing = Case.HalMissing;
        SoftHost().Adapter.HardwareTransformAndLight = Case.HardwareTransformAndLight;
        THeadlessOwnerWindow Owner(320, 240);
        {
            TDGCarad DG(Owner);
            DG.UseREFDevice = Case.UseREFDevice;
            DG.UseSoftwareVertexProcessing = Case.UseSoftwareVertexProcessing;
            DG.Loaded();
            ASSERT_NE(DG.Device(), nullptr);
            const D3DDEVICE_CREATION_PARAMETERS Creation = CreationOf(DG);
            EXPECT_EQ(Creation.DeviceType, Case.DeviceType);
            EXPECT_EQ(Creation.BehaviorFlags, Case.Behavior);
            EXPECT_EQ(Creation.hFocusWindow, Owner.Handle());
            EXPECT_EQ(DG.DeviceType(), Case.DeviceType);
            EXPECT_TRUE(DG.Windowed());
            EXPECT_EQ(DG.BackBufferWidth(), 320u);
            EXPECT_EQ(DG.BackBufferHeight(), 240u);
            EXPECT_EQ(DG.BackBufferCount(), 1);
            EXPECT_NE(DG.BackBuffers(0), nullptr);

            const TLines Lines = LogLines();
            EXPECT_TRUE(HasLine(Lines, Sjis(Case.AccelerationLine)));
            const std::string Other = Case.DeviceType == D3DDEVTYPE_HAL
                                          ? "ソフトウェアエミュレーションを利用します"
                                          : "ハードウェアアクセラレーションを利用します";
            EXPECT_FALSE(HasLine(Lines, Sjis(Other)));
            for (const char* TnL : {"ハードウェアT&Lを利用します", "ソフトウェアT&Lを利用します"}) {
                EXPECT_EQ(HasLine(Lines, Sjis(TnL)), std::string(TnL) == Case.VertexProcessingLine)
                    << TnL;
            }
        }
        EXPECT_EQ(Halts, 0);
    }
}

struct TDepthCase {
    const char* Name;
    std::vector<D3DFORMAT> Candidates;
    std::vector<D3DFORMAT> Refused;
    D3DFORMAT Chosen;
    bool DeviceMade;
};

TEST_F(TDGCaradTest, ChoosesTheFirstMatchingDepthStencilFormat) {
    const TDepthCase Cases[] = {
        {"no depth buffer asked for", {}, {}, D3DFMT_UNKNOWN, true},
        {"first candidate matches", {D3DFMT_D24S8, D3DFMT_D16}, {}, D3DFMT_D24S8, true},
        {"first refused, second taken", {D3DFMT_D32, D3DFMT_D16}, {D3DFMT_D32}, D3DFMT_D16, true},
        {"none matches", {D3DFMT_D32}, {D3DFMT_D32}, D3DFMT_UNKNOWN, false},
    };
    for (const TDepthCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ResetDGLogState();
        DGLogState().LogFolder = Scratch.Path();
        SoftHost().Adapter.RefusedDepthStencilFormats = Case.Refused;
        THeadlessOwnerWindow Owner(320, 240);
        {
            TDGCarad DG(Owner);
            DG.SetDebugOption(LogOnly);
            DG.Loaded();
            DG.SetWindowMode(640, 480, Case.Candidates, 0, D3DSWAPEFFECT_DISCARD,
                             D3DMULTISAMPLE_NONE, 0);
            const TLines Lines = LogLines();
            EXPECT_EQ(DG.PresentParameters().AutoDepthStencilFormat, Case.Chosen);
            EXPECT_EQ(DG.PresentParameters().EnableAutoDepthStencil != FALSE,
                      !Case.Candidates.empty());
            // The last creation's lines: the not-found line only when nothing was chosen.
            const std::string NotFound =
                Sjis("希望のデプスステンシルサーフェスのフォーマットが見つかりませんでした");
            std::size_t LastNotFound = 0;
            std::size_t LastFormat = 0;
            for (std::size_t i = 0; i < Lines.size(); ++i) {
                if (HasLine({Lines[i]}, NotFound)) {
                    LastNotFound = i;
                }
                if (!LineStartingWith({Lines[i]},
                                      Sjis("デプスステンシルサーフェスのフォーマット..."))
                         .empty()) {
                    LastFormat = i;
                }
            }
            EXPECT_EQ(LineStartingWith({Lines[LastFormat]}, Sjis("デプス")),
                      Sjis("デプスステンシルサーフェスのフォーマット...") +
                          (Case.Chosen == D3DFMT_UNKNOWN ? "UNKNOWN"
                           : Case.Chosen == D3DFMT_D24S8 ? "D24S8"
                                                         : "D16"));
            EXPECT_EQ(LastNotFound + 1 == LastFormat, Case.Chosen == D3DFMT_UNKNOWN);
            if (Case.DeviceMade) {
                ASSERT_NE(DG.Device(), nullptr);
                EXPECT_EQ(DG.DepthStencilSurface() != nullptr, Case.Chosen != D3DFMT_UNKNOWN);
                if (DG.DepthStencilSurface() != nullptr) {
                    D3DSURFACE_DESC Desc{};
                    DG.DepthStencilSurface()->GetDesc(&Desc);
                    EXPECT_EQ(Desc.Format, Case.Chosen);
                }
            } else {
                EXPECT_EQ(DG.Device(), nullptr);
                EXPECT_EQ(DG.DepthStencilSurface(), nullptr);
                EXPECT_EQ(
                    LineStartingWith(Lines, Sjis("Direct3DDeviceオブジェクトの生成に失敗しました"))
                        .rfind(Sjis("Direct3DDeviceオブジェクトの生成に失敗しました") +
                                   "(Error Code = ",
                               0),
                    0u);
            }
        }
        EXPECT_EQ(Halts, 0);
    }
}

TEST_F(TDGCaradTest, SetWindowModeSizesClientAreaAndBackBuffer) {
    THeadlessOwnerWindow Owner(320, 240, 8, 34, 50, 60);
    TDGCarad DG(Owner);
    DG.Loaded();
    DG.SetWindowMode(640, 480, {}, 0, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);

    const std::vector<TWindowPlacement> Expected = {{50, 60, 328, 274}, {50, 60, 648, 514}};
    EXPECT_EQ(Owner.Placements, Expected);
    EXPECT_EQ(DG.BackBufferWidth(), 640u);
    EXPECT_EQ(DG.BackBufferHeight(), 480u);
    D3DDISPLAYMODE Desktop{};
    ASSERT_EQ(DG.Direct3D()->GetAdapterDisplayMode(0, &Desktop), D3D_OK);
    EXPECT_EQ(DG.BackBufferFormat(), Desktop.Format);
    D3DSURFACE_DESC Desc{};
    ASSERT_EQ(DG.BackBuffers(0)->GetDesc(&Desc), D3D_OK);
    EXPECT_EQ(Desc.Width, 640u);
    EXPECT_EQ(Desc.Height, 480u);
    EXPECT_EQ(Desc.Format, Desktop.Format);
    EXPECT_EQ(DG.PresentParameters().hDeviceWindow, Owner.Handle());
    EXPECT_EQ(Halts, 0);
}

TEST_F(TDGCaradTest, DeviceLossIsRecoveredByResetDevice) {
    THeadlessOwnerWindow Owner(320, 240);
    std::vector<std::string> Journal;
    TDGCarad DG(Owner);
    DG.Loaded();
    TJournalResource Resource(DG, Journal, "probe");
    const D3DPRESENT_PARAMETERS Before = DG.PresentParameters();

    SoftLoseDevice(DG.Device(), 1);
    EXPECT_EQ(DG.Device()->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(DG.Device()->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // A reset that fails is reported, and a later one still recovers.
    SoftDeviceSwitchesOf(DG.Device())->FailingResets = 1;
    DG.ResetDevice();
    EXPECT_EQ(Halts, 1);
    ASSERT_FALSE(LinesAtHalt.empty());
    EXPECT_EQ(LinesAtHalt.back().find(Sjis("リセットに失敗しました") + "(Error Code = "),
              LinesAtHalt.back().find(" | ") + 5);
    EXPECT_EQ(DG.Device()->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    DG.ResetDevice();
    EXPECT_EQ(Halts, 1);
    EXPECT_EQ(DG.Device()->TestCooperativeLevel(), D3D_OK);
    EXPECT_TRUE(SoftSameParameters(DG.PresentParameters(), Before));
    ASSERT_EQ(DG.BackBufferCount(), 1);
    ASSERT_NE(DG.BackBuffers(0), nullptr);
    D3DSURFACE_DESC Desc{};
    ASSERT_EQ(DG.BackBuffers(0)->GetDesc(&Desc), D3D_OK);
    EXPECT_EQ(Desc.Width, 320u);
    EXPECT_EQ(Desc.Height, 240u);
    const std::vector<std::string> Expected = {"before-reset", "after-reset", "before-reset",
                                               "after-reset"};
    EXPECT_EQ(Journal, Expected);
    const TLines Lines = LogLines();
    EXPECT_TRUE(HasLine(Lines, Sjis("■■■Direct3DDeviceをリセットします■■■")));
    EXPECT_TRUE(HasLine(Lines, Sjis("■■■Direct3DDeviceをリセットしました■■■")));
}

TEST_F(TDGCaradTest, DestroyReleasesEverythingWithCountZero) {
    THeadlessOwnerWindow Owner(320, 240);
    std::vector<std::string> Journal;
    {
        TDGCarad DG(Owner);
        DG.Loaded();
        DG.SetWindowMode(200, 100, {D3DFMT_D16}, 0, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);
        ASSERT_NE(DG.DepthStencilSurface(), nullptr);
        // A registrant nobody destroyed: the component destroys it while the device is alive.
        new TForgottenResource(DG, Journal, "forgotten");
        EXPECT_EQ(SoftLiveObjects().Direct3D, LiveBefore.Direct3D + 1);
        EXPECT_EQ(SoftLiveObjects().Devices, LiveBefore.Devices + 1);
    }
    EXPECT_EQ(Halts, 0) << "a release count other than 0";
    ASSERT_FALSE(Journal.empty());
    EXPECT_EQ(Journal.front(), "destroy with device");
    const TLines Lines = LogLines();
    EXPECT_TRUE(
        HasLine(Lines, Sjis("ID 0(forgotten) のDGCaradリソースは、明示的に解放されていません")));
    EXPECT_TRUE(HasLine(Lines, Sjis("デプスステンシルサーフェスを解放します")));
    EXPECT_TRUE(HasLine(Lines, Sjis("Direct3Dオブジェクトの解放を行います")));
    // A new component may sit on the same window once the first is gone.
    TDGCarad Next(Owner);
}

TEST_F(TDGCaradTest, ReferenceStillHeldIsReportedWithItsCount) {
    THeadlessOwnerWindow Owner(320, 240);
    IDirect3DDevice9* Kept = nullptr;
    {
        TDGCarad DG(Owner);
        DG.SetDebugOption(LogOnly);
        DG.Loaded();
        Kept = DG.Device();
        Kept->AddRef();
    }
    EXPECT_EQ(LineStartingWith(LogLines(), Sjis("Direct3DDeviceオブジェクトの解放に失敗しました")),
              Sjis("Direct3DDeviceオブジェクトの解放に失敗しました") +
                  "(Error Code = UNKNOWN ERROR ... $00000001)");
    EXPECT_EQ(Kept->Release(), 0u);
}

TEST_F(TDGCaradTest, WithoutDirect3DNothingCallsIntoIt) {
    SoftHost().Direct3DCreateFails = true;
    THeadlessOwnerWindow Owner(320, 240);
    {
        TDGCarad DG(Owner);
        DG.SetDebugOption(LogOnly);
        DG.Loaded();
        EXPECT_EQ(DG.Direct3D(), nullptr);
        EXPECT_EQ(DG.Device(), nullptr);
        const TLines AfterLoaded = LogLines();
        ASSERT_FALSE(AfterLoaded.empty());
        EXPECT_EQ(LineStartingWith({AfterLoaded.back()}, Sjis("Direct3Dオ")),
                  Sjis("Direct3Dオプジェクトすら生成できません、論外") +
                      "(Error Code = UNKNOWN ERROR ... $00000001)");
        EXPECT_TRUE(Owner.Placements.empty());
        EXPECT_EQ(DGLogState().LogIndent, 0);

        DG.SetWindowMode(640, 480, {}, 0, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);
        EXPECT_EQ(DG.Device(), nullptr);
        EXPECT_EQ(DG.BackBufferCount(), 0);
        DG.ResetDevice();
        EXPECT_EQ(DG.GetDisplayMode(0).Width, 0u);
    }
    const TLines Lines = LogLines();
    EXPECT_TRUE(HasLine(Lines, Sjis("Direct3Dオブジェクトの解放を行います")));
    EXPECT_EQ(LineStartingWith(Lines, Sjis("Direct3Dオブジェクトの解放に失敗")), "");
    EXPECT_EQ(Halts, 0);
}

TEST_F(TDGCaradTest, SecondComponentOnOneWindowIsRefused) {
    THeadlessOwnerWindow Owner(320, 240);
    TDGCarad First(Owner);
    try {
        TDGCarad Second(Owner);
        ADD_FAILURE() << "a second component was made";
    } catch (const EDGCaradError& Error) {
        EXPECT_EQ(std::string(Error.what()),
                  Sjis("DGCaradコンポーネントを、同一フォームに2つ以上貼る事はできません"));
    }
    EXPECT_EQ(&First.OwnerControl(), &Owner);
}

TEST_F(TDGCaradTest, DefaultsAndAlphaFormats) {
    THeadlessOwnerWindow Owner(320, 240);
    const TDGCarad DG(Owner);
    EXPECT_EQ(DG.DebugOption(), DefaultDGDebugOption);
    EXPECT_FALSE(DG.UseREFDevice);
    EXPECT_FALSE(DG.UseSoftwareVertexProcessing);
    EXPECT_EQ(DG.Direct3D(), nullptr);
    EXPECT_EQ(DG.Device(), nullptr);
    const std::vector<D3DFORMAT> Alpha(DGAlphaFormats.begin(), DGAlphaFormats.end());
    EXPECT_EQ(Alpha, (std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5}));
}

#if defined(__SSE__)
TEST_F(TDGCaradTest, LoadedMasksFloatingPointExceptions) {
    const unsigned Saved = _MM_GET_EXCEPTION_MASK();
    _MM_SET_EXCEPTION_MASK(_MM_MASK_MASK & ~(_MM_MASK_DIV_ZERO | _MM_MASK_INVALID));
    THeadlessOwnerWindow Owner(320, 240);
    {
        TDGCarad DG(Owner);
        DG.Loaded();
        EXPECT_EQ(_MM_GET_EXCEPTION_MASK(), static_cast<unsigned>(_MM_MASK_MASK));
    }
    _MM_SET_EXCEPTION_MASK(Saved);
}
#endif

// The whole log of a start-up, a switch to another size and the end, line by line.
TEST_F(TDGCaradTest, LogOfLoadedSetWindowModeAndDestroy) {
    THeadlessOwnerWindow Owner(320, 240);
    D3DADAPTER_IDENTIFIER9 Id{};
    {
        TDGCarad DG(Owner);
        DG.Loaded();
        ASSERT_EQ(DG.Direct3D()->GetAdapterIdentifier(0, 0, &Id), D3D_OK);
        DG.SetWindowMode(1024, 768, {}, 0, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);
    }
    char Ids[128];
    std::snprintf(Ids, sizeof Ids,
                  "VendorID : %.8x, DeviceID : %.8x, SubSysID : %.8x, Revision : %.8x",
                  static_cast<unsigned>(Id.VendorId), static_cast<unsigned>(Id.DeviceId),
                  static_cast<unsigned>(Id.SubSysId), static_cast<unsigned>(Id.Revision));

    std::vector<std::pair<int, std::string>> Expected;
    auto Add = [&Expected](int Indent, const std::string& Utf8) {
        Expected.emplace_back(Indent, Utf8);
    };
    auto ReleaseBlock = [&Add](int I, bool WithDevice) {
        Add(I, "");
        Add(I, "■■■Direct3Dデバイスを解放します■■■");
        Add(I + 1, "全てのDGCaradリソースを解放します");
        if (WithDevice) {
            Add(I + 1, "バックバッファを解放します");
            Add(I + 1, "Direct3DDeviceオブジェクトの解放を行います");
        }
        Add(I, "■■■Direct3Dデバイスを解放しました■■■");
        Add(I, "");
    };
    auto WindowModeBlock = [&](int I, bool WithDevice, const std::string& Size) {
        Add(I, "");
        Add(I, "■■■Windowモードへ移行します■■■");
        ReleaseBlock(I + 1, WithDevice);
        Add(I + 1, "");
        Add(I + 1, "■■■画面モードを初期化します■■■");
        Add(I + 2, std::string("Driver : ") + Id.Driver);
        Add(I + 2, std::string("Description : ") + Id.Description);
        Add(I + 2, Ids);
        Add(I + 2, "ウィンドウモード " + Size + "で初期化します");
        Add(I + 2, "ハードウェアアクセラレーションを利用します");
        Add(I + 2, "希望のデプスステンシルサーフェスのフォーマットが見つかりませんでした");
        Add(I + 2, "デプスステンシルサーフェスのフォーマット...UNKNOWN");
        Add(I + 2, "ハードウェアT&Lを利用します");
        Add(I + 2, "Direct3DDeviceオブジェクトの生成を行います");
        Add(I + 2, "全てのDGCaradリソースを再構築します");
        Add(I + 1, "■■■画面モードを初期化しました■■■");
        Add(I + 1, "");
        Add(I, "■■■Windowモードへ移行しました■■■");
        Add(I, "");
    };
    Add(0, "");
    Add(0, "■■■起動時の初期化をします■■■");
    Add(1, "Direct3Dを生成します");
    Add(1, "ウィンドウのクライアント領域のサイズに合わせて初期化を開始します");
    WindowModeBlock(1, false, "320x240");
    Add(0, "■■■DGCarad 起動しました■■■");
    Add(0, "");
    WindowModeBlock(0, true, "1024x768");
    Add(0, "");
    Add(0, "■■■お別れの時がやってまいりました■■■");
    Add(1, "DGCaradオブジェクトの解放に伴い、全ての関連オブジェクトを解放します");
    ReleaseBlock(1, true);
    Add(1, "Direct3Dオブジェクトの解放を行います");
    Add(0, "■■■それではごきげんよう■■■");
    Add(0, "");

    const TLines Lines = LogLines();
    ASSERT_EQ(Lines.size(), Expected.size());
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        char Number[16];
        std::snprintf(Number, sizeof Number, "#%.5d | ", static_cast<int>(i + 1));
        EXPECT_EQ(Lines[i],
                  Number + std::string(2 * Expected[i].first, ' ') + Sjis(Expected[i].second))
            << "line " << i + 1;
    }
    EXPECT_EQ(Halts, 0);
}

}  // namespace

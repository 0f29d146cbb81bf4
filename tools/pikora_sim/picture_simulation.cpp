#include "picture_simulation.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dg_bmp_header.h"
#include "dg_check_result.h"
#include "fly_screen.h"
#include "frame_loop.h"
#include "headless_fly_screen_window.h"
#include "path_text.h"
#include "png_file.h"
#include "program_folder.h"
#include "simulation.h"
#include "soft_d3d9.h"
#include "soft_frame_sink.h"
#include "text_conversion.h"
#include "unicode_text.h"
#include "virtual_world.h"

namespace {

// What a halt of the device layer ends the simulator with: a failure, not a quiet 0.
constexpr int HaltExitCode = 3;

// A BMP file as the picture the saver captures: it writes itself as the file's bytes.
class TBMPFilePicture final : public IDGBitmap {
  public:
    explicit TBMPFilePicture(std::vector<std::uint8_t> Bytes) : Bytes_(std::move(Bytes)) {}
    void SaveToStream(TMemoryStream& S) const override { S.Write(Bytes_.data(), Bytes_.size()); }

  private:
    std::vector<std::uint8_t> Bytes_;
};

// The picture's size, or false when the file is not a BMP the screen can be made from.
bool ReadPictureSize(const std::vector<std::uint8_t>& Bytes, TSize& Size) {
    TMemoryStream stream(Bytes);
    TDGStreamRef<TMemoryStream> reader(stream);
    TDGBMPHeader header;
    if (ReadBMPHeader(reader, header) != bhRead || header.Type != BMPFileType) {
        return false;
    }
    const std::int64_t rows = header.Rows();
    if (header.Width < 1 || header.Width > MaxSimSide || rows < 1 || rows > MaxSimSide) {
        return false;
    }
    Size = TSize{header.Width, static_cast<std::int32_t>(rows)};
    return true;
}

class TPictureRun {
  public:
    TPictureRun(const TSimOptions& Options, TMonitorLayout Monitors,
                std::shared_ptr<const IDGBitmap> Picture, std::ostream& Out)
        : Options_(Options), Out_(Out), Window_(std::move(Monitors), std::move(Picture)) {
        for (const TSimKeys& keys : Options.Keys) {
            for (const TSimKey& key : keys.Keys) {
                Keys_.push_back({keys.Frame, key});
            }
        }
        std::stable_sort(Keys_.begin(), Keys_.end(),
                         [](const TTimedKey& A, const TTimedKey& B) { return A.Frame < B.Frame; });
        CursorMoves_ = Options.CursorMoves;
        std::stable_sort(
            CursorMoves_.begin(), CursorMoves_.end(),
            [](const TCursorMove& A, const TCursorMove& B) { return A.FromFrame < B.FromFrame; });
    }

    void Run() {
        const std::filesystem::path data =
            Options_.DataFolder ? PathFromUtf8(*Options_.DataFolder) : std::filesystem::path();
        TSaverOutput output;
        output.Software.Frames = &Frames_;
        Screen_ = std::make_unique<TFlyScreen>(Window_, Clock_, Cursor_, output);
        Screen_->FormCreate(TFlyScreenFolders{ProgramFolder(), data}, Options_.Seed);
        if (Options_.OutFolder) {
            std::filesystem::create_directories(PathFromUtf8(*Options_.OutFolder));
        }
        bool done = false;
        while (Frame_ < Options_.Frames && !Screen_->Ended()) {
            if (!Loop_.Idle([this] { RunFrame(); }, done)) {
                ++Clock_.Time;  // one turn of the message loop
            }
        }
        char line[200];
        std::snprintf(line, sizeof line,
                      "{\"frames\":%" PRId64 ",\"ms\":%" PRIu32 ",\"flies\":%" PRId32
                      ",\"pngs\":%d,\"ended\":%s}",
                      Frame_, Loop_.LastFrameTime, Screen_->Flies().FlyCount(), Pngs_,
                      Screen_->Ended() ? "true" : "false");
        Out_ << line << '\n';
        Screen_.reset();
    }

  private:
    struct TTimedKey {
        std::int64_t Frame;
        TSimKey Key;
    };

    void RunFrame() {
        ++Frame_;
        while (NextCursorMove_ < CursorMoves_.size() &&
               CursorMoves_[NextCursorMove_].FromFrame <= Frame_) {
            Cursor_.Position = CursorMoves_[NextCursorMove_++].Position;
        }
        if (Options_.DeviceLoss && Options_.DeviceLoss->Frame == Frame_) {
            SoftLoseDevice(Screen_->DG().Device(), Options_.DeviceLoss->Answers);
        }
        const UINT presentedBefore = Frames_.FrameCount();
        // As the Windows saver draws a frame, its messages taken between the clear and the
        // pictures; keys of a frame that drew nothing arrive in the message loop after it.
        Screen_->MoveFlies();
        if (Screen_->BeginFrame()) {
            Screen_->ClearFrame();
            TypeKeys();
            Screen_->DrawPictures();
            Screen_->MoveBanner();
            Screen_->EndFrame();
        }
        TypeKeys();

        if (Options_.Trace) {
            WriteTraceLines(Out_, Frame_, Loop_.LastFrameTime, Screen_->Flies().Flies);
        }
        if (Options_.PngEvery > 0 && (Frame_ - 1) % Options_.PngEvery == 0 &&
            Frames_.FrameCount() != presentedBefore) {
            WriteFrame();
        }
        if (Screen_->Ended()) {
            Out_ << "{\"frame\":" << Frame_ << ",\"ended\":true}\n";
        }
    }

    void TypeKeys() {
        while (NextKey_ < Keys_.size() && Keys_[NextKey_].Frame <= Frame_) {
            const TSimKey& key = Keys_[NextKey_++].Key;
            // The Windows saver's keys as its window turns them into the saver's input.
            if (key.VirtualKey == VirtualKeyDelete) {
                Screen_->HandleInput(TSaverInput::Forget());
            }
            for (const char32_t character : CodePointsFromUtf8(key.Character)) {
                Screen_->HandleInput(TSaverInput::Typed(character));
            }
        }
    }

    void WriteFrame() {
        const UINT width = Frames_.Width();
        const UINT height = Frames_.Height();
        Pixels_.resize(std::size_t{width} * height);
        for (UINT y = 0; y < height; ++y) {
            for (UINT x = 0; x < width; ++x) {
                // The back buffer has no alpha of its own: the screen shows it opaque.
                Pixels_[std::size_t{y} * width + x] = Frames_.Pixel(x, y) | 0xFF000000;
            }
        }
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06" PRId64 ".png", Frame_);
        WritePngFile(PathFromUtf8(*Options_.OutFolder) / name, width, height, Pixels_);
        ++Pngs_;
    }

    const TSimOptions& Options_;
    std::ostream& Out_;
    TVirtualClock Clock_;
    TVirtualSleeper Sleeper_{Clock_};
    TVirtualCursor Cursor_;
    THeadlessFlyScreenWindow Window_;
    TSoftMemoryFrameSink Frames_;
    std::unique_ptr<TFlyScreen> Screen_;
    TFrameLoop Loop_{Clock_, Sleeper_};
    std::vector<TTimedKey> Keys_;
    std::size_t NextKey_ = 0;
    std::vector<TCursorMove> CursorMoves_;
    std::size_t NextCursorMove_ = 0;
    std::int64_t Frame_ = 0;
    int Pngs_ = 0;
    std::vector<std::uint32_t> Pixels_;
};

}  // namespace

int RunPictureSimulation(const TSimOptions& Options, std::ostream& Out, std::ostream& Err) {
    std::ifstream file(PathFromUtf8(*Options.Desktop), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    TSize screen{};
    if (!file.good() && !file.eof()) {
        bytes.clear();
    }
    if (!ReadPictureSize(bytes, screen)) {
        Err << "pikora-sim: cannot read the desktop picture '" << *Options.Desktop
            << "' as a BMP file\n";
        return 2;
    }
    const TMonitorLayout monitors = SimMonitorLayout(Options, screen);
    if (monitors.Size() != screen) {
        Err << "pikora-sim: the desktop picture is " << screen.Width << "x" << screen.Height
            << ", not the monitors' bounding box " << monitors.Size().Width << "x"
            << monitors.Size().Height << "\n";
        return 2;
    }
    const std::filesystem::path archive = ProgramFolder() / "PikoraData" / "Pikora.qda";
    if (!std::filesystem::is_regular_file(archive)) {
        Err << "pikora-sim: the fly archive " << Utf8FromPath(archive) << " is missing\n";
        return 2;
    }
    SetProgramExitCode(HaltExitCode);
    TPictureRun run(Options, monitors, std::make_shared<TBMPFilePicture>(std::move(bytes)), Out);
    run.Run();
    return 0;
}

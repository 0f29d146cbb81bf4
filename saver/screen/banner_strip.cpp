#include "banner_strip.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

std::unique_ptr<TDGTexture> NewTexture(TDGCarad& DG, std::vector<D3DFORMAT> Formats) {
    return std::make_unique<TDGTexture>(DG, std::move(Formats), 0, D3DPOOL_MANAGED, 0, "");
}

RECT WholePicture(const TDGTexture& Texture) {
    return RECT{0, 0, static_cast<LONG>(Texture.Width), static_cast<LONG>(Texture.Height)};
}

}  // namespace

TBannerStrip::TBannerStrip(TDGCarad& DG, D3DFORMAT TextFormat, std::int32_t Margin)
    : DG_(DG), Margin_(Margin) {
    TextFormats_.push_back(TextFormat);
    for (const D3DFORMAT format : DGAlphaFormats) {
        if (format != TextFormat) {
            TextFormats_.push_back(format);
        }
    }
    AddPiece();
}

TBannerStrip::~TBannerStrip() {
    for (TBannerPiece& piece : Pieces_) {
        piece.Panel.reset();
        piece.Text.reset();
    }
}

void TBannerStrip::AddPiece() {
    TBannerPiece piece;
    piece.Text = NewTexture(DG_, TextFormats_);
    piece.Panel = NewTexture(DG_, {DGAlphaFormats.begin(), DGAlphaFormats.end()});
    Pieces_.push_back(std::move(piece));
}

std::int32_t TBannerStrip::Width() const {
    std::int32_t width = 0;
    for (const TBannerPiece& piece : Pieces_) {
        width += static_cast<std::int32_t>(piece.Panel->Width);
    }
    return width;
}

void TBannerStrip::Prepare(std::string_view Text, TSXTextWriter& Writer) {
    if (Text.empty()) {
        return;
    }
    const std::int32_t height = Writer.TextHeight(Text);
    const std::int32_t width = Writer.TextWidth(Text) + Margin_;
    // A line too high for any texture stays whole: its texture cannot be made, and that is
    // reported where it fails.
    const std::uint32_t widest =
        DGWidestPicture(DGTextureCaps(DG_), static_cast<std::uint32_t>(height));
    const std::int32_t pieceWidth = widest == 0 || widest >= static_cast<std::uint32_t>(width)
                                        ? width
                                        : static_cast<std::int32_t>(widest);
    const auto count = static_cast<std::size_t>((width + pieceWidth - 1) / pieceWidth);
    while (Pieces_.size() < count) {
        AddPiece();
    }
    while (Pieces_.size() > count) {
        Pieces_.back().Panel.reset();
        Pieces_.pop_back();
    }

    // The writer's glyphs are laid out for its own format; letters the device gave another
    // format get a writer of theirs, in the same font (with the platform's outlines).
    std::optional<TSXTextWriter> own;
    const auto writerFor = [&](D3DFORMAT Format) -> TSXTextWriter& {
        if (Format == Writer.Format()) {
            return Writer;
        }
        if (!own || own->Format() != Format) {
            own.emplace(Writer.Carad(), Format, Writer.Cache().Capacity());
            own->SetFont(Writer.Font());
        }
        return *own;
    };

    for (std::size_t i = 0; i < count; ++i) {
        TBannerPiece& piece = Pieces_[i];
        piece.Left = static_cast<std::int32_t>(i) * pieceWidth;
        const auto pieceSize = static_cast<std::uint32_t>(std::min(pieceWidth, width - piece.Left));
        piece.Panel->SetSize(pieceSize, static_cast<std::uint32_t>(height));
        piece.Panel->FillRect(WholePicture(*piece.Panel), BannerPanelFill, false);
        piece.Text->SetSize(pieceSize, static_cast<std::uint32_t>(height));
        piece.Text->FillRect(WholePicture(*piece.Text), 0x00000000, false);
        // The whole line, shifted so that this piece's part lands in it and the rest is cut.
        writerFor(piece.Text->Format)
            .DrawText(-piece.Left, 0, Text, *piece.Text, width - piece.Left);
    }
}

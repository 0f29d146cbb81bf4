// Every fixed text of the engine is kept as code page 932 bytes with its reading beside it; the
// two must say the same, or the log and the messages show something else than the source reads.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "dg_bmp_messages.h"
#include "dg_carad_messages.h"
#include "dg_resource_messages.h"
#include "dg_texture_messages.h"
#include "qda_messages.h"
#include "sx_text_writer_messages.h"
#include "text_conversion.h"

namespace {

void ExpectPairsAgree(const char* Group, std::span<const TCp932Text* const> Texts) {
    for (const TCp932Text* text : Texts) {
        EXPECT_EQ(Utf8FromCp932(text->Cp932), text->Utf8) << Group;
        // And back: the reading encodes to exactly these bytes, so no character has two codes.
        EXPECT_EQ(Cp932FromUtf8(text->Utf8), text->Cp932) << Group << ": " << text->Utf8;
    }
}

TEST(Cp932Texts, EveryTextReadsAsItsSpellingBesideIt) {
    ExpectPairsAgree("device component", DGCaradTexts);
    ExpectPairsAgree("resource registry", DGResourceTexts);
    ExpectPairsAgree("textures", DGTextureTexts);
    ExpectPairsAgree("BMP loader", DGBMPTexts);
    ExpectPairsAgree("text writer", SXTextWriterTexts);

    const TCp932Text* const archiveTexts[] = {&QDANotArchiveText, &QDAMissingIDHead,
                                              &QDAMissingIDTail, &QDAReadFailedText,
                                              &QDADamagedHead};
    ExpectPairsAgree("archive", archiveTexts);
    for (int damage = qdCountNegative; damage <= qdTooShort; ++damage) {
        const TCp932Text* const one[] = {&QDADamageText(static_cast<TQDADamage>(damage))};
        ExpectPairsAgree("archive damage", one);
    }
}

}  // namespace

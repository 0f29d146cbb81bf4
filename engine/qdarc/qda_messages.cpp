#include "qda_messages.h"

#include <array>

namespace {

// The texts after the colon of QDADamagedHead, in TQDADamage order.
constexpr std::array<TCp932Text, 10> DamageTexts{{
    {"\x83"
     "f\x83"
     "B\x83\x8C\x83N\x83g\x83\x8A\x82\xCC\x8D\x80\x96\xDA\x90\x94\x82\xAA\x95\x89\x82\xCC\x92l"
     "\x82\xC5\x82\xB7",
     "ディレクトリの項目数が負の値です"},
    {"\x83"
     "f\x83"
     "B\x83\x8C\x83N\x83g\x83\x8A\x82\xAA\x83t\x83@\x83"
     "C\x83\x8B\x82\xCC\x8FI\x82\xED\x82\xE8\x82\xF0\x89z\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7",
     "ディレクトリがファイルの終わりを越えています"},
    {"ID\x82\xAANUL\x82\xC5\x8FI\x82\xED\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1",
     "IDがNULで終わっていません"},
    {"\x83"
     "f\x81[\x83^\x82\xCC\x88\xCA\x92u\x82\xDC\x82\xBD\x82\xCD\x91\xE5\x82\xAB\x82\xB3\x82\xAA"
     "\x95\x89\x82\xCC\x92l\x82\xC5\x82\xB7",
     "データの位置または大きさが負の値です"},
    {"\x83"
     "f\x81[\x83^\x82\xAA\x83t\x83@\x83"
     "C\x83\x8B\x82\xCC\x8FI\x82\xED\x82\xE8\x82\xF0\x89z\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7",
     "データがファイルの終わりを越えています"},
    // The second byte of 表 is 0x5C, the backslash.
    {"\x83y\x83"
     "A\x95\\\x82\xAA"
     "255\x82\xF0\x89z\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7",
     "ペア表が255を越えています"},
    {"\x88\xB3\x8Fk\x83"
     "f\x81[\x83^"
     "\x82\xAA\x93r\x92\x86\x82\xC5\x8FI\x82\xED\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7",
     "圧縮データが途中で終わっています"},
    {"\x93W\x8AJ\x97p\x82\xCC\x83X\x83^\x83"
     "b\x83N\x82\xAA\x82\xA0\x82\xD3\x82\xEA\x82\xDC\x82\xB5\x82\xBD",
     "展開用のスタックがあふれました"},
    {"\x93W\x8AJ\x82\xB5\x82\xBD\x83"
     "f\x81[\x83^\x82\xAA\x8Ew\x92\xE8\x82\xCC\x91\xE5\x82\xAB\x82\xB3\x82\xF0\x89z\x82\xA6\x82\xC4"
     "\x82\xA2\x82\xDC\x82\xB7",
     "展開したデータが指定の大きさを越えています"},
    {"\x93W\x8AJ\x82\xB5\x82\xBD\x83"
     "f\x81[\x83^\x82\xAA\x8Ew\x92\xE8\x82\xCC\x91\xE5\x82\xAB\x82\xB3\x82\xC9\x91\xAB\x82\xE8\x82"
     "\xDC\x82\xB9\x82\xF1",
     "展開したデータが指定の大きさに足りません"},
}};

std::string Concat(std::string_view A, std::string_view B, std::string_view C = {}) {
    std::string text;
    text.reserve(A.size() + B.size() + C.size());
    text.append(A).append(B).append(C);
    return text;
}

}  // namespace

const TCp932Text& QDADamageText(TQDADamage Damage) {
    return DamageTexts.at(static_cast<std::size_t>(Damage));
}

std::string QDANotArchiveMessage() {
    return std::string(QDANotArchiveText.Cp932);
}

std::string QDAMissingIDMessage(std::string_view ID) {
    return Concat(QDAMissingIDHead.Cp932, ID, QDAMissingIDTail.Cp932);
}

std::string QDAReadFailedMessage() {
    return std::string(QDAReadFailedText.Cp932);
}

std::string QDADamagedMessage(TQDADamage Damage) {
    return Concat(QDADamagedHead.Cp932, QDADamageText(Damage).Cp932);
}

std::string QDAMessageToUtf8(std::string_view Cp932Message) {
    const std::array<const TCp932Text*, 5> fixedTexts{&QDANotArchiveText, &QDAMissingIDHead,
                                                      &QDAMissingIDTail, &QDAReadFailedText,
                                                      &QDADamagedHead};
    std::string utf8;
    std::size_t at = 0;
    while (at < Cp932Message.size()) {
        const std::string_view rest = Cp932Message.substr(at);
        const TCp932Text* found = nullptr;
        for (const TCp932Text* text : fixedTexts) {
            if (rest.starts_with(text->Cp932)) {
                found = text;
            }
        }
        for (const TCp932Text& text : DamageTexts) {
            if (rest.starts_with(text.Cp932)) {
                found = &text;
            }
        }
        if (found != nullptr) {
            utf8.append(found->Utf8);
            at += std::string_view(found->Cp932).size();
        } else {
            utf8.push_back(Cp932Message[at]);
            ++at;
        }
    }
    return utf8;
}

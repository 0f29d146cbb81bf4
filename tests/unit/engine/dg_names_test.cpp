/*
 * Checks D3DErrorName and D3DFormatName against fixed tables. Each named error code must give its
 * exact text, and any other code must give "UNKNOWN ERROR ... $" followed by the eight upper-case
 * hex digits of its 32-bit pattern. Format names are checked twice, once from the d3d9.h constant
 * and once from the raw decimal or four-character value. That way a header constant that differs
 * from the number the log's readers expect fails here. Every unlisted format value must name as
 * "UNKNOWN".
 */
#include "dg_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// One expected mapping from a signed 32-bit code to the exact string returned. The comparison is a
// whole-string compare, so a missing or extra blank fails the row.
struct TErrorCase {
    std::int32_t Code;
    const char* Name;
};

// Every named code, the trailing blanks written out; the constants come from d3d9.h so a
// wrong value there shows up here too.
const TErrorCase NamedErrors[] = {
    {D3D_OK, "D3D_OK"},
    {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
    {D3DERR_WRONGTEXTUREFORMAT, "D3DERR_WRONGTEXTUREFORMAT"},
    {D3DERR_UNSUPPORTEDCOLOROPERATION, "D3DERR_UNSUPPORTEDCOLOROPERATION "},
    {D3DERR_UNSUPPORTEDCOLORARG, "D3DERR_UNSUPPORTEDCOLORARG "},
    {D3DERR_UNSUPPORTEDALPHAOPERATION, "D3DERR_UNSUPPORTEDALPHAOPERATION "},
    {D3DERR_UNSUPPORTEDALPHAARG, "D3DERR_UNSUPPORTEDALPHAARG "},
    {D3DERR_TOOMANYOPERATIONS, "D3DERR_TOOMANYOPERATIONS "},
    {D3DERR_CONFLICTINGTEXTUREFILTER, "D3DERR_CONFLICTINGTEXTUREFILTER"},
    {D3DERR_UNSUPPORTEDFACTORVALUE, "D3DERR_UNSUPPORTEDFACTORVALUE"},
    {D3DERR_CONFLICTINGRENDERSTATE, "D3DERR_CONFLICTINGRENDERSTATE"},
    {D3DERR_UNSUPPORTEDTEXTUREFILTER, "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
    {D3DERR_CONFLICTINGTEXTUREPALETTE, "D3DERR_CONFLICTINGTEXTUREPALETTE "},
    {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR "},
    {D3DERR_NOTFOUND, "D3DERR_NOTFOUND"},
    {D3DERR_MOREDATA, "D3DERR_MOREDATA"},
    {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
    {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
    {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
    {D3DERR_INVALIDDEVICE, "D3DERR_INVALIDDEVICE "},
    {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL "},
    {D3DERR_DRIVERINVALIDCALL, "D3DERR_DRIVERINVALIDCALL "},
};

TEST(D3DErrorName, NamesEveryPublishedCodeByteForByte) {
    for (const TErrorCase& c : NamedErrors) {
        // The code goes into the failure message because EXPECT_EQ keeps running through the rest
        // of the table, and the message is what tells which row broke.
        EXPECT_EQ(D3DErrorName(c.Code), c.Name) << "code " << c.Code;
    }
}

TEST(D3DErrorName, UnnamedCodesGiveEightUpperCaseHexDigits) {
    // Negative codes print as their unsigned bit pattern, so -1 gives $FFFFFFFF, and small codes
    // are zero-padded, so 1 gives $00000001. Real codes that the table leaves out, such as
    // D3DERR_WASSTILLDRAWING and E_FAIL, must fall through to this form too.
    const TErrorCase unnamed[] = {
        {1, "UNKNOWN ERROR ... $00000001"},
        {-1, "UNKNOWN ERROR ... $FFFFFFFF"},
        {D3DERR_WASSTILLDRAWING, "UNKNOWN ERROR ... $8876021C"},
        {E_OUTOFMEMORY, "UNKNOWN ERROR ... $8007000E"},
        {E_FAIL, "UNKNOWN ERROR ... $80004005"},
        // Neighbours of named codes, and the gap inside the table.
        {static_cast<std::int32_t>(0x8876086Eu), "UNKNOWN ERROR ... $8876086E"},
        {static_cast<std::int32_t>(0x88760820u), "UNKNOWN ERROR ... $88760820"},
        {0x7FFFFFFF, "UNKNOWN ERROR ... $7FFFFFFF"},
        {static_cast<std::int32_t>(0x80000000u), "UNKNOWN ERROR ... $80000000"},
        {0xABCDEF, "UNKNOWN ERROR ... $00ABCDEF"},
    };
    for (const TErrorCase& c : unnamed) {
        EXPECT_EQ(D3DErrorName(c.Code), c.Name) << "code " << c.Code;
    }
}

// Value carries the expected number separately from the enum constant, so both the header value
// and the lookup by raw value can be checked.
struct TFormatCase {
    D3DFORMAT Format;
    std::uint32_t Value;
    const char* Name;
};

TEST(D3DFormatName, NamesEveryListedFormatWithoutPrefix) {
    // The decimal values as the log's readers know them, beside the d3d9.h names.
    const TFormatCase named[] = {
        {D3DFMT_R8G8B8, 20, "R8G8B8"},
        {D3DFMT_A8R8G8B8, 21, "A8R8G8B8"},
        {D3DFMT_X8R8G8B8, 22, "X8R8G8B8"},
        {D3DFMT_R5G6B5, 23, "R5G6B5"},
        {D3DFMT_X1R5G5B5, 24, "X1R5G5B5"},
        {D3DFMT_A1R5G5B5, 25, "A1R5G5B5"},
        {D3DFMT_A4R4G4B4, 26, "A4R4G4B4"},
        {D3DFMT_R3G3B2, 27, "R3G3B2"},
        {D3DFMT_A8, 28, "A8"},
        {D3DFMT_A8R3G3B2, 29, "A8R3G3B2"},
        {D3DFMT_X4R4G4B4, 30, "X4R4G4B4"},
        {D3DFMT_A8P8, 40, "A8P8"},
        {D3DFMT_P8, 41, "P8"},
        {D3DFMT_L8, 50, "L8"},
        {D3DFMT_A8L8, 51, "A8L8"},
        {D3DFMT_A4L4, 52, "A4L4"},
        {D3DFMT_V8U8, 60, "V8U8"},
        {D3DFMT_L6V5U5, 61, "L6V5U5"},
        {D3DFMT_X8L8V8U8, 62, "X8L8V8U8"},
        {D3DFMT_Q8W8V8U8, 63, "Q8W8V8U8"},
        {D3DFMT_V16U16, 64, "V16U16"},
        {D3DFMT_D16_LOCKABLE, 70, "D16_LOCKABLE"},
        {D3DFMT_D32, 71, "D32"},
        {D3DFMT_D15S1, 73, "D15S1"},
        {D3DFMT_D24S8, 75, "D24S8"},
        {D3DFMT_D24X8, 77, "D24X8"},
        {D3DFMT_D24X4S4, 79, "D24X4S4"},
        {D3DFMT_D16, 80, "D16"},
        {D3DFMT_VERTEXDATA, 100, "VERTEXDATA"},
        {D3DFMT_INDEX16, 101, "INDEX16"},
        {D3DFMT_INDEX32, 102, "INDEX32"},
        {D3DFMT_DXT1, MAKEFOURCC('D', 'X', 'T', '1'), "DXT1"},
        {D3DFMT_DXT2, MAKEFOURCC('D', 'X', 'T', '2'), "DXT2"},
        {D3DFMT_DXT3, MAKEFOURCC('D', 'X', 'T', '3'), "DXT3"},
        {D3DFMT_DXT4, MAKEFOURCC('D', 'X', 'T', '4'), "DXT4"},
        {D3DFMT_DXT5, MAKEFOURCC('D', 'X', 'T', '5'), "DXT5"},
        {D3DFMT_YUY2, MAKEFOURCC('Y', 'U', 'Y', '2'), "YUY2"},
        {D3DFMT_UYVY, MAKEFOURCC('U', 'Y', 'V', 'Y'), "UYVY"},
    };
    // Each row makes three checks: the header constant equals the expected number, the name from
    // the constant matches, and the name from the raw number cast to D3DFORMAT matches. The lookup
    // can therefore rely only on the value.
    for (const TFormatCase& c : named) {
        EXPECT_EQ(static_cast<std::uint32_t>(c.Format), c.Value) << c.Name;
        EXPECT_EQ(D3DFormatName(c.Format), c.Name) << c.Value;
        EXPECT_EQ(D3DFormatName(static_cast<D3DFORMAT>(c.Value)), c.Name) << c.Value;
    }
}

TEST(D3DFormatName, OtherValuesAreUnknown) {
    // 0 is D3DFMT_UNKNOWN; the rest are gaps between listed values, neighbours of the
    // four-character codes, and the byte order reversed.
    const std::uint32_t others[] = {0,   1,          19,         31,         39,        42, 53,
                                    65,  72,         74,         76,         78,        81, 99,
                                    103, 0x31545843, 0x44585431, 0x59555932, 0x7FFFFFFF};
    // Each value is cast to D3DFORMAT even when no enumerator has it, and it must not be taken for
    // a nearby listed format.
    for (std::uint32_t value : others) {
        EXPECT_EQ(D3DFormatName(static_cast<D3DFORMAT>(value)), "UNKNOWN") << value;
    }
}

}  // namespace

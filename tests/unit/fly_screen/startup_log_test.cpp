/*
 * Checks, line by line, the log written while the saver starts and is destroyed on a software
 * Direct3D 9 device. The saver is built over a headless window whose owner keeps a 300x200 design
 * size and whose screen is 1024x768. FormCreate runs the start-up, and the end of the scope
 * destroys everything, so the log then holds both halves. The expected lines are UTF-8 text with
 * two placeholders, the texture memory in megabytes and the archive path; they are filled in and
 * converted to CP932 before each comparison. Only the first differing line is reported, and then
 * the line count and the fixture's halt count are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "dg_device_test_support.h"
#include "dg_saver_startup.h"
#include "fly_screen.h"
#include "headless_fly_screen_window.h"
#include "scripted_environment.h"
#include "soft_d3d9.h"
#include "text_conversion.h"

namespace {

// Every occurrence of Key in Text replaced by Value.
std::string ReplaceAll(std::string Text, const std::string& Key, const std::string& Value) {
    // The next search starts after the inserted text, not at its start, so a Value that itself
    // contains Key is not rewritten again. For Key "{m}" and Value "x{m}", "a{m}" becomes "ax{m}",
    // and the next search begins at index 5, past the new text, and finds nothing.
    for (std::size_t at = Text.find(Key); at != std::string::npos;
         at = Text.find(Key, at + Value.size())) {
        Text.replace(at, Key.size(), Value);
    }
    return Text;
}

using TDGStartupLogTest = TDGSoftDeviceTest;

// The whole log of the saver's start-up and end, with every line written: the device made at
// the window's design size and again at the screen's, the desktop picture kept through that,
// the scene, the fly pictures from the archive, the banner, everything freed in the window's
// order, then the component. A wrong text, order or indentation shows as the first line that
// differs. No data folder: the default settings, with the banner on.
TEST_F(TDGStartupLogTest, StartUpAndEndOfTheSaverWindowWriteTheseLines) {
    // The fly archive goes into the scratch folder, and the path returned here is what the
    // {archive} placeholder stands for in the fly picture lines.
    const std::string archive = WriteFlyArchive(Scratch_.Path());
    {
        // The saver and what it was given live only in this block, so its destructor has already
        // written the unregistering and release lines when LogLines reads the log below. The saver
        // is declared last and so is destroyed first, while the window, clock and cursor it uses
        // still exist.
        TScriptedClock clock;
        TFixedCursor cursor;
        // The owner keeps its 300x200 design size, so the device is first initialised at 300x200
        // and then again at the screen's 1024x768; both appear in the expected lines.
        THeadlessFlyScreenWindow window(
            TSize{1024, 768}, std::make_shared<const TDGMemoryBitmap>(DesktopPicture(1024, 768)));
        TFlyScreen saver(window, clock, cursor, {}, DefaultDGDebugOption);
        saver.FormCreate(TFlyScreenFolders{Scratch_.Path(), {}}, 1);
    }

    // Every texture is in the managed pool, so none takes from the device's texture memory:
    // each creation reports all of it.
    char megabytes[32];
    // TextureMemory is a byte count. Dividing by 1048576.0 gives megabytes, printed with two
    // decimals as the log prints them, so 67108864 bytes would read "64.00". The same text fills
    // every {megabytes} placeholder.
    std::snprintf(megabytes, sizeof megabytes, "%.2f",
                  TSoftDeviceSwitches{}.TextureMemory / 1048576.0);
    // The software adapter's identifier: driver "soft_d3d9", no vendor, device or subsystem
    // numbers, revision 1.
    // clang-format off
    const std::vector<std::string> expected = {
        "#00001 | ",
        "#00002 | ■■■起動時の初期化をします■■■",
        "#00003 |   Direct3Dを生成します",
        "#00004 |   ウィンドウのクライアント領域のサイズに合わせて初期化を開始します",
        "#00005 |   ",
        "#00006 |   ■■■Windowモードへ移行します■■■",
        "#00007 |     ",
        "#00008 |     ■■■Direct3Dデバイスを解放します■■■",
        "#00009 |       全てのDGCaradリソースを解放します",
        "#00010 |     ■■■Direct3Dデバイスを解放しました■■■",
        "#00011 |     ",
        "#00012 |     ",
        "#00013 |     ■■■画面モードを初期化します■■■",
        "#00014 |       Driver : soft_d3d9",
        "#00015 |       Description : Software Direct3D 9 device",
        "#00016 |       VendorID : 00000000, DeviceID : 00000000, SubSysID : 00000000, Revision : 00000001",
        "#00017 |       ウィンドウモード 300x200で初期化します",
        "#00018 |       ハードウェアアクセラレーションを利用します",
        "#00019 |       希望のデプスステンシルサーフェスのフォーマットが見つかりませんでした",
        "#00020 |       デプスステンシルサーフェスのフォーマット...UNKNOWN",
        "#00021 |       ハードウェアT&Lを利用します",
        "#00022 |       Direct3DDeviceオブジェクトの生成を行います",
        "#00023 |       全てのDGCaradリソースを再構築します",
        "#00024 |     ■■■画面モードを初期化しました■■■",
        "#00025 |     ",
        "#00026 |   ■■■Windowモードへ移行しました■■■",
        "#00027 |   ",
        "#00028 | ■■■DGCarad 起動しました■■■",
        "#00029 | ",
        "#00030 | DGCaradリソース(TDGTexture)を登録します ID は 0() です",
        "#00031 | ID 0 のテクスチャに、TBitmapから読み込みます",
        "#00032 | ID 0 のテクスチャに、ストリームから読み込みます",
        "#00033 | 使用されるフォーマットは A8R8G8B8 です",
        "#00034 | 残りテクスチャ容量は、約{megabytes}メガです",
        "#00035 | ",
        "#00036 | ■■■Windowモードへ移行します■■■",
        "#00037 |   ",
        "#00038 |   ■■■Direct3Dデバイスを解放します■■■",
        "#00039 |     全てのDGCaradリソースを解放します",
        "#00040 |     バックバッファを解放します",
        "#00041 |     Direct3DDeviceオブジェクトの解放を行います",
        "#00042 |   ■■■Direct3Dデバイスを解放しました■■■",
        "#00043 |   ",
        "#00044 |   ",
        "#00045 |   ■■■画面モードを初期化します■■■",
        "#00046 |     Driver : soft_d3d9",
        "#00047 |     Description : Software Direct3D 9 device",
        "#00048 |     VendorID : 00000000, DeviceID : 00000000, SubSysID : 00000000, Revision : 00000001",
        "#00049 |     ウィンドウモード 1024x768で初期化します",
        "#00050 |     ハードウェアアクセラレーションを利用します",
        "#00051 |     希望のデプスステンシルサーフェスのフォーマットが見つかりませんでした",
        "#00052 |     デプスステンシルサーフェスのフォーマット...UNKNOWN",
        "#00053 |     ハードウェアT&Lを利用します",
        "#00054 |     Direct3DDeviceオブジェクトの生成を行います",
        "#00055 |     全てのDGCaradリソースを再構築します",
        "#00056 |     ID 0 のテクスチャに、ストリームから読み込みます",
        "#00057 |     使用されるフォーマットは A8R8G8B8 です",
        "#00058 |     残りテクスチャ容量は、約{megabytes}メガです",
        "#00059 |   ■■■画面モードを初期化しました■■■",
        "#00060 |   ",
        "#00061 | ■■■Windowモードへ移行しました■■■",
        "#00062 | ",
        "#00063 | DGCaradリソース(TSXScene)を登録します ID は 1() です",
        "#00064 | DGCaradリソース(TDGTexture)を登録します ID は 2() です",
        "#00065 | DGCaradリソース(TDGTexture)を登録します ID は 3() です",
        "#00066 | DGCaradリソース(TDGTexture)を登録します ID は 4() です",
        "#00067 | DGCaradリソース(TDGTexture)を登録します ID は 5() です",
        "#00068 | DGCaradリソース(TDGTexture)を登録します ID は 6() です",
        "#00069 | DGCaradリソース(TDGTexture)を登録します ID は 7() です",
        "#00070 | DGCaradリソース(TDGTexture)を登録します ID は 8() です",
        "#00071 | DGCaradリソース(TDGTexture)を登録します ID は 9() です",
        "#00072 | ID 4() のテクスチャに、QDAファイル{archive} から ID fly_stop_R.bmp を読み込みます",
        "#00073 | 使用されるフォーマットは A8R8G8B8 です",
        "#00074 | 残りテクスチャ容量は、約{megabytes}メガです",
        "#00075 | ID 5() のテクスチャに、QDAファイル{archive} から ID fly_stop_L.bmp を読み込みます",
        "#00076 | 使用されるフォーマットは A8R8G8B8 です",
        "#00077 | 残りテクスチャ容量は、約{megabytes}メガです",
        "#00078 | ID 6() のテクスチャに、QDAファイル{archive} から ID fly_go_R.bmp を読み込みます",
        "#00079 | 使用されるフォーマットは A8R8G8B8 です",
        "#00080 | 残りテクスチャ容量は、約{megabytes}メガです",
        "#00081 | ID 7() のテクスチャに、QDAファイル{archive} から ID fly_go_L.bmp を読み込みます",
        "#00082 | 使用されるフォーマットは A8R8G8B8 です",
        "#00083 | 残りテクスチャ容量は、約{megabytes}メガです",
        "#00084 | ID 8() のテクスチャに、QDAファイル{archive} から ID fly_come_R.bmp を読み込みます",
        "#00085 | 使用されるフォーマットは A8R8G8B8 です",
        "#00086 | 残りテクスチャ容量は、約{megabytes}メガです",
        "#00087 | ID 9() のテクスチャに、QDAファイル{archive} から ID fly_come_L.bmp を読み込みます",
        "#00088 | 使用されるフォーマットは A8R8G8B8 です",
        "#00089 | 残りテクスチャ容量は、約{megabytes}メガです",
        "#00090 | 使用されるフォーマットは A8R8G8B8 です",
        "#00091 | 残りテクスチャ容量は、約{megabytes}メガです",
        "#00092 | 使用されるフォーマットは A8R8G8B8 です",
        "#00093 | 残りテクスチャ容量は、約{megabytes}メガです",
        "#00094 | DGCaradリソース(TSXScene) : ID 1() を登録解除します",
        "#00095 | テクスチャオブジェクトを解放します",
        "#00096 | DGCaradリソース(TDGTexture) : ID 3() を登録解除します",
        "#00097 | テクスチャオブジェクトを解放します",
        "#00098 | DGCaradリソース(TDGTexture) : ID 2() を登録解除します",
        "#00099 | テクスチャオブジェクトを解放します",
        "#00100 | DGCaradリソース(TDGTexture) : ID 0() を登録解除します",
        "#00101 | テクスチャオブジェクトを解放します",
        "#00102 | DGCaradリソース(TDGTexture) : ID 4() を登録解除します",
        "#00103 | テクスチャオブジェクトを解放します",
        "#00104 | DGCaradリソース(TDGTexture) : ID 6() を登録解除します",
        "#00105 | テクスチャオブジェクトを解放します",
        "#00106 | DGCaradリソース(TDGTexture) : ID 8() を登録解除します",
        "#00107 | テクスチャオブジェクトを解放します",
        "#00108 | DGCaradリソース(TDGTexture) : ID 5() を登録解除します",
        "#00109 | テクスチャオブジェクトを解放します",
        "#00110 | DGCaradリソース(TDGTexture) : ID 7() を登録解除します",
        "#00111 | テクスチャオブジェクトを解放します",
        "#00112 | DGCaradリソース(TDGTexture) : ID 9() を登録解除します",
        "#00113 | ",
        "#00114 | ■■■お別れの時がやってまいりました■■■",
        "#00115 |   DGCaradオブジェクトの解放に伴い、全ての関連オブジェクトを解放します",
        "#00116 |   ",
        "#00117 |   ■■■Direct3Dデバイスを解放します■■■",
        "#00118 |     全てのDGCaradリソースを解放します",
        "#00119 |     バックバッファを解放します",
        "#00120 |     Direct3DDeviceオブジェクトの解放を行います",
        "#00121 |   ■■■Direct3Dデバイスを解放しました■■■",
        "#00122 |   ",
        "#00123 |   Direct3Dオブジェクトの解放を行います",
        "#00124 | ■■■それではごきげんよう■■■",
        "#00125 | ",
    };
    // clang-format on

    const std::vector<std::string> lines = LogLines();
    // The loop runs to the longer of the two lists, so a missing or extra line is compared with
    // "(no line)" and reported like any other difference.
    for (std::size_t i = 0; i < std::max(lines.size(), expected.size()); ++i) {
        const std::string want =
            i < expected.size()
                ? Cp932FromUtf8(ReplaceAll(ReplaceAll(expected[i], "{megabytes}", megabytes),
                                           "{archive}", archive))
                : "(no line)";
        const std::string got = i < lines.size() ? lines[i] : "(no line)";
        if (want != got) {
            // Both sides are converted back to UTF-8 only for the message, so the failure reads as
            // text in the test output.
            ADD_FAILURE() << "first differing line, number " << i + 1
                          << "\n  expected: " << Utf8FromCp932(want)
                          << "\n  written:  " << Utf8FromCp932(got);
            // Stopping at the first difference keeps one dropped or added line from also reporting
            // every line after it.
            break;
        }
    }
    // The counts are checked on their own as well, so a length difference is stated as numbers
    // too.
    EXPECT_EQ(lines.size(), expected.size());
    // Halts_ is the fixture's halt count, and the start-up and end must have caused none.
    EXPECT_EQ(Halts_, 0);
}

}  // namespace

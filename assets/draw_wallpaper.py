"""Draws a desktop for the virtual display the saver runs on when there is no real one: a
wallpaper with a few icons and two windows, so that the saver's screenshots show it over
something that looks like a desktop rather than an empty screen.

    python3 draw_wallpaper.py OUTPUT.png [WIDTHxHEIGHT]
"""

import argparse
import subprocess

FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"


def window(left, top, width, height, title, lines):
    """ImageMagick drawing arguments for a plain window with a title bar and lines of text."""
    right, bottom = left + width, top + height
    arguments = [
        "-fill", "#00000040", "-stroke", "none",
        "-draw", f"rectangle {left + 6},{top + 6} {right + 6},{bottom + 6}",
        "-fill", "#f4f4f4", "-stroke", "#6d7b8d", "-strokewidth", "1",
        "-draw", f"rectangle {left},{top} {right},{bottom}",
        "-fill", "#3a6ea5", "-stroke", "none",
        "-draw", f"rectangle {left + 1},{top + 1} {right - 1},{top + 26}",
        "-fill", "#ffffff", "-pointsize", "14", "-annotate", f"+{left + 10}+{top + 19}", title,
        "-fill", "#d9534f", "-draw", f"rectangle {right - 24},{top + 5} {right - 6},{top + 21}",
        "-fill", "#202020", "-pointsize", "15",
    ]
    for number, line in enumerate(lines):
        arguments += ["-annotate", f"+{left + 14}+{top + 52 + 22 * number}", line]
    return arguments


def icon(left, top, colour, label):
    return [
        "-fill", colour, "-stroke", "#ffffff", "-strokewidth", "2",
        "-draw", f"roundrectangle {left},{top} {left + 44},{top + 40} 6,6",
        "-stroke", "none", "-fill", "#ffffff", "-pointsize", "12",
        "-annotate", f"+{left - 6}+{top + 58}", label,
    ]


def main():
    # Parsed, so that an option such as --help is never taken for the picture's name.
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("output", metavar="OUTPUT.png")
    parser.add_argument("size", metavar="WIDTHxHEIGHT", nargs="?", default="1024x768")
    options = parser.parse_args()
    size = options.size
    width, height = (int(side) for side in size.split("x"))
    arguments = ["convert", "-size", size, "gradient:#5b9bd5-#1f4e79", "-font", FONT,
                 # Rolling hills along the bottom.
                 "-fill", "#3f7f4f", "-draw",
                 f"ellipse {width // 4},{height} {width // 2},{height // 5} 180,360",
                 "-fill", "#2f6b3f", "-draw",
                 f"ellipse {width * 3 // 4},{height} {width // 2},{height // 6} 180,360"]
    arguments += icon(24, 24, "#f0ad4e", "ドキュメント")
    arguments += icon(24, 110, "#5cb85c", "ピクチャ")
    arguments += icon(24, 196, "#8e7cc3", "ごみ箱")
    arguments += window(width // 5, height // 8, width // 2, height // 3, "ReadMe.txt",
                        ["ピコラ  ― 画面にハエがとまるスクリーンセーバー",
                         "",
                         "インストール : installer.exe を実行します。",
                         "設定 : 画面のプロパティから「ピコラ」を選びます。"])
    arguments += window(width // 2, height // 2, width * 2 // 5, height // 4, "メモ",
                        ["12月16日  会議 15:00", "ハエ の 絵 を 仕上げる", "買い物 : 牛乳、パン"])
    arguments += ["-type", "TrueColor", "PNG24:" + options.output]
    subprocess.run(arguments, check=True)


if __name__ == "__main__":
    main()

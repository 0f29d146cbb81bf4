"""Draws the settings dialog's 200 x 35 banner with the maker's signature, as a 24-bit BMP.

    python3 draw_banner.py OUTPUT.bmp
"""

import argparse
import subprocess

FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"


def main():
    # Parsed, so that an option such as --help is never taken for the picture's name.
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("output", metavar="OUTPUT.bmp")
    options = parser.parse_args()
    subprocess.run([
        "convert", "-size", "200x35", "gradient:#ffffff-#eef6e4",
        # A broad-bean pod with two beans beside the signature.
        "-fill", "#6aa84f", "-stroke", "#3d6b2a", "-strokewidth", "1",
        "-draw", "roundrectangle 6,8 30,27 10,9",
        "-fill", "#a8d08d", "-stroke", "none",
        "-draw", "ellipse 13,17 4,5 0,360", "-draw", "ellipse 23,17 4,5 0,360",
        "-font", FONT, "-pointsize", "20", "-fill", "#2f5e1f", "-annotate", "+40+25",
        "ソラマメ舎",
        "-fill", "#7a9a6a", "-pointsize", "10", "-annotate", "+150+26", "Pikora",
        "-type", "TrueColor", "BMP3:" + options.output,
    ], check=True)


if __name__ == "__main__":
    main()

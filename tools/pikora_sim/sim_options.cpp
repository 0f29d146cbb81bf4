#include "sim_options.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "fly_pictures.h"

namespace {

// A whole decimal number and nothing else: no blanks, no '+', no sign for unsigned types.
template <typename TNumber>
bool ParseNumber(std::string_view Text, TNumber& Value) {
    if (Text.empty() || Text.front() == '+') {
        return false;
    }
    const char* end = Text.data() + Text.size();
    const auto [stop, error] = std::from_chars(Text.data(), end, Value);
    return error == std::errc{} && stop == end;
}

bool ParseSide(std::string_view Text, std::int32_t& Side) {
    return ParseNumber(Text, Side) && Side >= 1 && Side <= MaxSimSide;
}

// "WxH"
bool ParseSize(std::string_view Text, TSize& Size) {
    const std::size_t cross = Text.find('x');
    return cross != std::string_view::npos && ParseSide(Text.substr(0, cross), Size.Width) &&
           ParseSide(Text.substr(cross + 1), Size.Height);
}

bool ParseDpi(std::string_view Text, std::int32_t& Dpi) {
    return ParseNumber(Text, Dpi) && Dpi >= MinLayoutDpi && Dpi <= MaxLayoutDpi;
}

// "X,Y,WxH[@DPI][;X,Y,WxH[@DPI]...]", corners within MaxSimSide of the primary's; a monitor
// without a DPI of its own gets 0, the --dpi one.
bool ParseMonitors(std::string_view Text, std::vector<TRect>& Monitors,
                   std::vector<std::int32_t>& Dpis) {
    while (true) {
        const std::size_t end = std::min(Text.find(';'), Text.size());
        std::string_view one = Text.substr(0, end);
        std::int32_t dpi = 0;
        if (const std::size_t at = one.find('@'); at != std::string_view::npos) {
            if (!ParseDpi(one.substr(at + 1), dpi)) {
                return false;
            }
            one = one.substr(0, at);
        }
        const std::size_t first = one.find(',');
        const std::size_t second =
            first == std::string_view::npos ? first : one.find(',', first + 1);
        TPoint corner;
        TSize size;
        if (second == std::string_view::npos || !ParseNumber(one.substr(0, first), corner.X) ||
            !ParseNumber(one.substr(first + 1, second - first - 1), corner.Y) ||
            !ParseSize(one.substr(second + 1), size) || corner.X < -MaxSimSide ||
            corner.X > MaxSimSide || corner.Y < -MaxSimSide || corner.Y > MaxSimSide) {
            return false;
        }
        Monitors.push_back({corner.X, corner.Y, corner.X + size.Width, corner.Y + size.Height});
        Dpis.push_back(dpi);
        if (end == Text.size()) {
            return true;
        }
        Text.remove_prefix(end + 1);
    }
}

bool ParseCursorMove(std::string_view Text, TCursorMove& Move) {
    const std::size_t comma = Text.find(',');
    const std::size_t at = Text.find('@');
    return comma != std::string_view::npos && at != std::string_view::npos && comma < at &&
           ParseNumber(Text.substr(0, comma), Move.Position.X) &&
           ParseNumber(Text.substr(comma + 1, at - comma - 1), Move.Position.Y) &&
           ParseNumber(Text.substr(at + 1), Move.FromFrame) && Move.FromFrame >= 1;
}

// "come=WxH,stop=WxH,go=WxH": any of the three, each at most once, in any order. Both
// pictures of a kind (facing right and left) get the same size.
bool ParsePictureSizes(std::string_view Text, TFlyPictureSizes& Pictures) {
    struct TPart {
        std::string_view Name;
        TSize Size;
        bool Seen;
    } parts[] = {
        {"come", Pictures[fiComeR], false},
        {"stop", Pictures[fiStopR], false},
        {"go", Pictures[fiGoR], false},
    };
    while (true) {
        const std::size_t comma = Text.find(',');
        const std::string_view item = Text.substr(0, comma);
        const std::size_t equals = item.find('=');
        TPart* part = std::find_if(std::begin(parts), std::end(parts), [&](const TPart& Part) {
            return equals != std::string_view::npos && Part.Name == item.substr(0, equals);
        });
        if (part == std::end(parts) || part->Seen ||
            !ParseSize(item.substr(equals + 1), part->Size)) {
            return false;
        }
        part->Seen = true;
        if (comma == std::string_view::npos) {
            break;
        }
        Text.remove_prefix(comma + 1);
    }
    Pictures = MakeFlyPictureSizes(parts[0].Size, parts[1].Size, parts[2].Size);
    return true;
}

// "{Name}" of a key without a character, or of one whose character is a control code.
bool ParseNamedKey(std::string_view Name, TSimKey& Key) {
    static constexpr struct {
        std::string_view Name;
        std::uint16_t VirtualKey;
        const char* Character;
    } Named[] = {
        {"Delete", VirtualKeyDelete, ""},
        {"Shift", 16, ""},
        {"Control", 17, ""},
        {"Left", 37, ""},
        {"Up", 38, ""},
        {"Right", 39, ""},
        {"Down", 40, ""},
        {"Enter", 0, "\r"},
        {"Escape", 0, "\x1b"},
        {"Backspace", 0, "\b"},
        {"Tab", 0, "\t"},
    };
    for (const auto& named : Named) {
        if (named.Name == Name) {
            Key = TSimKey{named.VirtualKey, named.Character};
            return true;
        }
    }
    return false;
}

// "TEXT@FRAME": the last '@' ends the text, so the text may hold one.
bool ParseKeys(std::string_view Text, TSimKeys& Keys) {
    const std::size_t at = Text.rfind('@');
    if (at == std::string_view::npos || !ParseNumber(Text.substr(at + 1), Keys.Frame) ||
        Keys.Frame < 1) {
        return false;
    }
    std::string_view keys = Text.substr(0, at);
    while (!keys.empty()) {
        TSimKey key;
        if (keys.front() == '{') {
            const std::size_t close = keys.find('}');
            if (close == std::string_view::npos || !ParseNamedKey(keys.substr(1, close - 1), key)) {
                return false;
            }
            keys.remove_prefix(close + 1);
        } else {
            // One UTF-8 character: its lead byte and the continuation bytes after it.
            std::size_t length = 1;
            while (length < keys.size() &&
                   (static_cast<unsigned char>(keys[length]) & 0xC0) == 0x80) {
                ++length;
            }
            key.Character = std::string(keys.substr(0, length));
            keys.remove_prefix(length);
        }
        Keys.Keys.push_back(std::move(key));
    }
    return !Keys.Keys.empty();
}

// "FRAME+COUNT"
bool ParseDeviceLoss(std::string_view Text, TSimDeviceLoss& Loss) {
    const std::size_t plus = Text.find('+');
    return plus != std::string_view::npos && ParseNumber(Text.substr(0, plus), Loss.Frame) &&
           Loss.Frame >= 1 && ParseNumber(Text.substr(plus + 1), Loss.Answers);
}

TSimParseResult Failure(std::string Error) {
    TSimParseResult result;
    result.Error = std::move(Error);
    return result;
}

}  // namespace

TSimParseResult ParseSimOptions(const std::vector<std::string>& Arguments) {
    TSimParseResult result;
    TSimOptions& options = result.Options;
    options.Pictures = DrawnFlyPictureSizes;
    std::vector<std::string_view> given;
    const auto wasGiven = [&](std::string_view Name) {
        return std::find(given.begin(), given.end(), Name) != given.end();
    };

    for (std::size_t i = 0; i < Arguments.size(); ++i) {
        const std::string& name = Arguments[i];
        const bool known = name == "--screen" || name == "--seed" || name == "--frames" ||
                           name == "--flies" || name == "--cursor" || name == "--sizes" ||
                           name == "--data-folder" || name == "--trace" || name == "--desktop" ||
                           name == "--png-every" || name == "--out" || name == "--keys" ||
                           name == "--lose-device" || name == "--monitors" || name == "--dpi";
        if (!known) {
            return Failure("unknown argument '" + name + "'");
        }
        // Only the cursor may move, and keys be typed, more than once.
        if (name != "--cursor" && name != "--keys" && wasGiven(name)) {
            return Failure(name + " given twice");
        }
        given.push_back(name);
        if (name == "--trace") {
            options.Trace = true;
            continue;
        }
        if (i + 1 >= Arguments.size()) {
            return Failure(name + " needs a value");
        }
        const std::string& value = Arguments[++i];
        const auto bad = [&](const std::string& Wanted) {
            std::string message = name;
            message.append(" wants ").append(Wanted).append(", not '").append(value) += '\'';
            return Failure(std::move(message));
        };
        const std::string sides = "with sides from 1 to " + std::to_string(MaxSimSide);

        if (name == "--screen") {
            if (!ParseSize(value, options.Screen)) {
                return bad("WxH " + sides);
            }
        } else if (name == "--monitors") {
            if (!ParseMonitors(value, options.Monitors, options.Dpis)) {
                return bad("X,Y,WxH[@DPI][;X,Y,WxH[@DPI]...] with corners from -" +
                           std::to_string(MaxSimSide) + " to " + std::to_string(MaxSimSide) +
                           ", sides from 1 to " + std::to_string(MaxSimSide) + " and DPIs from " +
                           std::to_string(MinLayoutDpi) + " to " + std::to_string(MaxLayoutDpi));
            }
            if (const std::optional<std::string> error = MonitorLayoutError(options.Monitors)) {
                return bad("monitors that do not overlap (" + *error + ")");
            }
        } else if (name == "--dpi") {
            if (!ParseDpi(value, options.Dpi)) {
                return bad("a DPI from " + std::to_string(MinLayoutDpi) + " to " +
                           std::to_string(MaxLayoutDpi));
            }
        } else if (name == "--seed") {
            if (!ParseNumber(value, options.Seed)) {
                return bad("a whole number from 0 to 2^64 - 1");
            }
        } else if (name == "--frames") {
            if (!ParseNumber(value, options.Frames) || options.Frames < 0) {
                return bad("a whole number from 0");
            }
        } else if (name == "--flies") {
            if (!ParseNumber(value, options.FlyCount) || options.FlyCount < 0 ||
                options.FlyCount > MaxSimFlies) {
                return bad("a whole number from 0 to " + std::to_string(MaxSimFlies));
            }
            options.FlyCountGiven = true;
        } else if (name == "--cursor") {
            TCursorMove move;
            if (!ParseCursorMove(value, move)) {
                return bad("X,Y@FRAME with FRAME from 1");
            }
            options.CursorMoves.push_back(move);
        } else if (name == "--data-folder") {
            if (value.empty()) {
                return bad("a folder");
            }
            options.DataFolder = value;
        } else if (name == "--desktop" || name == "--out") {
            if (value.empty()) {
                return bad(name == "--desktop" ? "a BMP file" : "a folder");
            }
            (name == "--desktop" ? options.Desktop : options.OutFolder) = value;
        } else if (name == "--png-every") {
            if (!ParseNumber(value, options.PngEvery) || options.PngEvery < 1) {
                return bad("a whole number from 1");
            }
        } else if (name == "--keys") {
            TSimKeys keys;
            if (!ParseKeys(value, keys)) {
                return bad("TEXT@FRAME with FRAME from 1 and keys named as {Delete}");
            }
            options.Keys.push_back(std::move(keys));
        } else if (name == "--lose-device") {
            TSimDeviceLoss loss;
            if (!ParseDeviceLoss(value, loss)) {
                return bad("FRAME+COUNT with FRAME from 1");
            }
            options.DeviceLoss = loss;
        } else if (!ParsePictureSizes(value, options.Pictures)) {
            return bad("come=WxH,stop=WxH,go=WxH (each at most once) " + sides);
        }
    }

    if (options.Desktop) {
        // The picture sets the screen, the settings the flies and the archive the pictures.
        for (const char* notWithPicture : {"--screen", "--flies", "--sizes"}) {
            if (wasGiven(notWithPicture)) {
                return Failure(std::string(notWithPicture) + " cannot be used with --desktop");
            }
        }
        if (wasGiven("--png-every") != wasGiven("--out")) {
            return Failure("--png-every and --out go together");
        }
        for (const char* required : {"--seed", "--frames"}) {
            if (!wasGiven(required)) {
                return Failure(std::string("missing ") + required);
            }
        }
        result.Ok = true;
        return result;
    }
    for (const char* pictureOnly : {"--png-every", "--out", "--keys", "--lose-device"}) {
        if (wasGiven(pictureOnly)) {
            return Failure(std::string(pictureOnly) + " needs --desktop");
        }
    }
    if (wasGiven("--screen") == wasGiven("--monitors")) {
        return Failure("give either --screen or --monitors");
    }
    for (const char* required : {"--seed", "--frames"}) {
        if (!wasGiven(required)) {
            return Failure(std::string("missing ") + required);
        }
    }
    result.Ok = true;
    return result;
}

TMonitorLayout SimMonitorLayout(const TSimOptions& Options, TSize Screen) {
    if (Options.Monitors.empty()) {
        return TMonitorLayout(Screen, Options.Dpi);
    }
    std::vector<std::int32_t> dpis = Options.Dpis;
    for (std::int32_t& dpi : dpis) {
        dpi = dpi == 0 ? Options.Dpi : dpi;
    }
    return TMonitorLayout(Options.Monitors, std::move(dpis));
}

TMonitorLayout SimMonitorLayout(const TSimOptions& Options) {
    return SimMonitorLayout(Options, Options.Screen);
}

#pragma once
// Everything a run of the game can be told on the command line.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/render/redraw_plan.h"

struct ScreenshotRequest {
    long frame = 0;
    std::string file;
};

struct StartRequest {
    int type = 0, mode = 0, difficulty = 0;
};

struct RunOptions {
    bool headless = false;
    long frames = -1;  // -1: until quit (windowed); headless defaults to 600
    double dt = 1.0 / 60.0;
    int screenW = 640, screenH = 960;  // headless screen
    int windowW = 640, windowH = 960;  // windowed: initial window size
    bool fullscreen = false;
    float sceneScale = 0.0f;  // windowed: share of the pixels the 3D scene is drawn at; 0 = auto
    mj::RedrawMode redraw = mj::RedrawMode::Boxes;  // windowed: what of a changed frame is drawn
    std::optional<unsigned long long> seed;
    std::string clock;  // YYYY-MM-DDTHH:MM:SS, empty for the real clock
    std::string dataDir;
    std::string contentDir;
    std::string tracePath;
    bool traceDraws = false;  // frame lines say "drawn":false on a frame left as it was
    std::string scriptPath;
    std::string recordPath;
    std::string replayPath;
    std::optional<StartRequest> start;
    bool autoplay = false;
    std::vector<ScreenshotRequest> screenshots;
    std::vector<ScreenshotRequest> guiDumps;
    bool checkContent = false;
    std::string language;  // "ja" or "en": the system language a headless run reports

    // The desktop window's habits.
    // Frames a second at most; none: the display's rate (60 when unknown),
    // except for counted runs, which go as fast as they can. 0: unpaced.
    std::optional<int> fps;
    bool verbose = false;      // the whole log on stderr, as well as in the log file
    bool windowGiven = false;  // --window was given: the remembered size is not used
};

// Parses argv; on a usage error returns the message to print (and exit 2),
// or an empty message with `exitNow` for --help.
struct ParseResult {
    RunOptions options;
    std::string error;
    bool exitNow = false;
    int exitCode = 0;
};
ParseResult ParseRunOptions(int argc, char** argv);

// "2:0:1" -> type 2, mode 0, difficulty 1; none when malformed.
std::optional<StartRequest> ParseStart(const std::string& text);
// "29:shot.png" -> frame 29, file shot.png.
std::optional<ScreenshotRequest> ParseFrameFile(const std::string& text);
// "mojitoss 1.0.0": the name and the project's version.
std::string VersionLine();
// "1080x1920"
bool ParseSize(const std::string& text, int& w, int& h);

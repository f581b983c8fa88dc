// The asset generator: its sheet packer, property-list writer, strings check and required-names check,
// and the program as the build runs it: it stops loudly on a picture that does not fit or a missing
// key, and the same sources give the same bytes.
#include "Artwork.h"
#include "Canvas.h"
#include "GenError.h"
#include "PlistWriter.h"
#include "RequiredNames.h"
#include "RequiredNamesCheck.h"
#include "SheetIndex.h"
#include "SheetPacker.h"
#include "StringsFiles.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rovix::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a caller that must tell the two apart has to check that it exists.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// An output stream does not create folders, so the parents are made first. The temporary stream
// closes at the end of the statement, which puts the text in the file before the caller goes on to
// read it.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SheetPacker, PacksFramesApartInsideTheSheetTheSameWayEveryTime) {
    std::vector<assetgen::FrameSize> frames;
    // The remainders give varied but repeatable sizes, 10 to 99 wide and 8 to 77 high: frame 0 is
    // 10 by 8, frame 1 is 47 by 61. No two frames share a width or a height.
    for (int i = 0; i < 40; ++i)
        frames.push_back({"f" + std::to_string(i) + ".png", 10 + (i * 37) % 90, 8 + (i * 53) % 70});
    const assetgen::PackedSheet sheet = assetgen::packFrames("test", frames, 1024, 2);
    ASSERT_EQ(sheet.frames.size(), frames.size());
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const assetgen::PackedFrame& a = sheet.frames[i];
        EXPECT_GE(a.x, 2);
        EXPECT_GE(a.y, 2);
        EXPECT_LE(a.x + a.width + 2, sheet.width);
        EXPECT_LE(a.y + a.height + 2, sheet.height);
        // Starting at i + 1 compares each pair once, 780 pairs for 40 frames. A gap along one axis
        // is enough: if a is at x = 2 and 10 wide, b passes from x = 14 on, whatever its y.
        for (size_t j = i + 1; j < sheet.frames.size(); ++j) {
            const assetgen::PackedFrame& b = sheet.frames[j];
            // Two pixels of padding on every side, so bilinear sampling never bleeds.
            const bool apart = a.x + a.width + 2 <= b.x || b.x + b.width + 2 <= a.x ||
                               a.y + a.height + 2 <= b.y || b.y + b.height + 2 <= a.y;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
    // The same frames in the opposite order must give the same list at the same places, so the
    // layout may not depend on the order in which pictures were added.
    std::vector<assetgen::FrameSize> reversed(frames.rbegin(), frames.rend());
    const assetgen::PackedSheet again = assetgen::packFrames("test", reversed, 1024, 2);
    ASSERT_EQ(again.frames.size(), sheet.frames.size());
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        EXPECT_EQ(again.frames[i].name, sheet.frames[i].name);
        EXPECT_EQ(again.frames[i].x, sheet.frames[i].x);
        EXPECT_EQ(again.frames[i].y, sheet.frames[i].y);
    }
}

TEST(SheetPacker, NamesThePictureThatDoesNotFit) {
    // The first case fails on one side alone, 300 against a limit of 256. In the second each tile
    // would fit, but twenty of them cover 200,000 pixels and the sheet has 65,536; they share one
    // name, so the culprit is the same whichever tile is left over.
    const struct {
        const char* what;
        std::vector<assetgen::FrameSize> frames;
        std::string culprit;
    } cases[] = {
        {"too wide", {{"small.png", 10, 10}, {"wide.png", 300, 10}}, "wide.png"},
        {"too many", std::vector<assetgen::FrameSize>(20, {"tile.png", 100, 100}), "tile.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            assetgen::packFrames("image_09", c.frames, 256);
            // Reached only when the packer did not throw, which would otherwise let the case pass
            // without a check.
            ADD_FAILURE() << "packed";
        } catch (const assetgen::GenError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.culprit), std::string::npos) << message;
            EXPECT_NE(message.find("image_09"), std::string::npos) << message;
            EXPECT_NE(message.find("does not fit"), std::string::npos) << message;
        }
    }
}

TEST(PlistWriter, WritesAFormat2SheetThatAPlistReaderTakes) {
    // The ampersand has to be escaped in the XML and come back as a plain character, which the
    // lookup of "a&b.png" below proves.
    assetgen::PackedSheet sheet{64, 32, {{"a&b.png", 2, 2, 10, 20}, {"c.png", 14, 2, 5, 5}}};
    const fs::path dir = makeTempDir("rovix-plist");
    // readSheet gets the root folder and the bare sheet name, so the list must lie under Textures
    // as in the resource tree.
    writeFile(dir / "Textures/image_00.plist", assetgen::writeFormat2Plist(sheet, "image_00.png"));
    const Sheet read = readSheet(dir.string(), "image_00");
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.format, 2);
    EXPECT_EQ(read.textureFileName, "image_00.png");
    ASSERT_EQ(read.frames.count("a&b.png"), 1u);
    const Rect r = read.frames.at("a&b.png");
    EXPECT_EQ(r.x, 2);
    EXPECT_EQ(r.y, 2);
    EXPECT_EQ(r.w, 10);
    EXPECT_EQ(r.h, 20);
    fs::remove_all(dir);
}

// Every alpha level over a few colours, as premultiplied pixels.
assetgen::Canvas translucentRamp() {
    // One column for each alpha from 0 to 255 and one row for each colour.
    assetgen::Canvas canvas(256, 4);
    const double colours[4][3] = {{1, 1, 1}, {0.09, 0.11, 0.1}, {0.9, 0.2, 0.4}, {0, 0, 0}};
    for (int row = 0; row < 4; ++row)
        for (int alpha = 0; alpha < 256; ++alpha) {
            cairo_set_source_rgba(canvas.cr(), colours[row][0], colours[row][1], colours[row][2],
                                  alpha / 255.0);
            // Whole-pixel rectangles have no antialiased edges, so neighbouring alphas do not mix.
            cairo_rectangle(canvas.cr(), alpha, row, 1, 1);
            cairo_fill(canvas.cr());
        }
    return canvas;
}

// The pixels Cairo reads back from a PNG file, row by row.
std::string pixelsOf(const fs::path& path) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << path;
    const int stride = cairo_image_surface_get_stride(image);
    const auto* data = reinterpret_cast<const char*>(cairo_image_surface_get_data(image));
    // The data belongs to the surface, so it is copied before the surface is destroyed. A picture
    // that failed to load has no data and gives an empty string, after the status check has
    // recorded the failure.
    std::string pixels = data ? std::string(data, stride * cairo_image_surface_get_height(image)) : "";
    cairo_surface_destroy(image);
    return pixels;
}

// The colour type in the header: 2 is RGB, 6 is RGBA.
int colourTypeOf(const fs::path& path) {
    // Offset 25 follows the 8-byte signature, the chunk's length and type (8), width and height
    // (8) and the bit depth (1). On a shorter or missing file at() throws, which fails the test.
    return static_cast<unsigned char>(slurp(path).at(25));
}

TEST(PngWriter, KeepsThePixelsCairosOwnWriterKeepsAndDropsAlphaOnlyWhenOpaque) {
    const fs::path dir = makeTempDir("rovix-png");
    assetgen::Canvas opaque(8, 8);
    cairo_set_source_rgb(opaque.cr(), 0.2, 0.6, 0.3);
    cairo_paint(opaque.cr());
    // Null stands for the ramp, and further down it also selects the expected colour type: 6 for
    // the ramp, 2 for the opaque canvas.
    const std::pair<const char*, const assetgen::Canvas*> cases[] = {{"ramp", nullptr}, {"opaque", &opaque}};
    const assetgen::Canvas ramp = translucentRamp();
    for (const auto& [name, given] : cases) {
        SCOPED_TRACE(name);
        const assetgen::Canvas& canvas = given ? *given : ramp;
        const fs::path ours = dir / (std::string(name) + ".png");
        const fs::path cairos = dir / (std::string(name) + "-cairo.png");
        ASSERT_TRUE(canvas.writePng(ours.string()));
        ASSERT_EQ(cairo_surface_write_to_png(canvas.surface(), cairos.c_str()), CAIRO_STATUS_SUCCESS);
        // Decoded pixels are compared, not file bytes, because two writers may compress the same
        // picture differently.
        EXPECT_EQ(pixelsOf(ours), pixelsOf(cairos));
        EXPECT_EQ(colourTypeOf(ours), given ? 2 : 6);
    }
    // A path that cannot be written must be reported by the return value; the writer does not
    // create the folder.
    EXPECT_FALSE(ramp.writePng((dir / "missing-folder/ramp.png").string()));
    fs::remove_all(dir);
}

TEST(StringsFilesCheck, RejectsLinesTheGameWouldMisreadNamingFileAndLine) {
    const struct {
        const char* what;
        std::string text;
        std::string expected;
    } cases[] = {
        {"equals sign in a value", "\"a\" = \"x\";\n\"b\" = \"1 = 2\";\n", ":2:"},
        {"no line feed at the end", "\"a\" = \"x\";\n\"b\" = \"y\";", "line feed"},
        {"key twice", "\"a\" = \"x\";\n\"a\" = \"y\";\n", "twice"},
        {"no semicolon", "\"a\" = \"x\"\n", ":1:"},
        {"escaped quote", "\"a\" = \"say \\\"hi\\\"\";\n", ":1:"},
        {"carriage return", "\"a\" = \"x\";\r\n", ":1:"},
    };
    const fs::path dir = makeTempDir("rovix-strings");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir / "Common.strings", c.text);
        try {
            assetgen::StringsFiles::read((dir / "Common.strings").string());
            ADD_FAILURE() << "accepted";
        } catch (const assetgen::GenError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("Common.strings"), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
    // The counterpart that must be accepted: a semicolon inside a value, a blank line and an empty
    // value.
    writeFile(dir / "Common.strings", "\"a\" = \"x; y\";\n\n\"b\" = \"\";\n");
    const auto entries = assetgen::StringsFiles::read((dir / "Common.strings").string());
    EXPECT_EQ(entries.at("a"), "x; y");
    EXPECT_EQ(entries.at("b"), "");
    fs::remove_all(dir);
}

// The check that stops the build names every frame and file the game asks for that was not made.
TEST(RequiredNamesCheck, NamesWhatTheArtworkLacks) {
    const fs::path dir = makeTempDir("rovix-required");
    assetgen::ResourceTree tree(dir.string());
    assetgen::Artwork art(tree);
    const std::string lackingFrame = "car_1_3_1.png", lackingFile = "Sound/fx_gameover.mp3";
    // One-pixel canvases and one-letter files are enough, since the check asks for names and not
    // for content.
    for (const std::string& frame : assetgen::RequiredNames::frames())
        if (frame != lackingFrame)
            art.sheet(0).add(frame, assetgen::Canvas(1, 1));
    for (const std::string& file : assetgen::RequiredNames::files())
        if (file != lackingFile)
            tree.writeText(file, "x");
    try {
        assetgen::checkRequiredNames(art);
        ADD_FAILURE() << "accepted";
    } catch (const assetgen::GenError& error) {
        // Comparing the whole message also proves that nothing else is reported and that frames
        // come before files.
        EXPECT_EQ(std::string(error.what()),
                  "required names are missing: frame " + lackingFrame + "; file " + lackingFile + ";");
    }
    // The missing frame goes on another sheet than the rest, so the check has to search beyond
    // sheet 0.
    art.sheet(1).add(lackingFrame, assetgen::Canvas(1, 1));
    tree.writeText(lackingFile, "x");
    EXPECT_NO_THROW(assetgen::checkRequiredNames(art));
    fs::remove_all(dir);
}

// Runs the generator as the build does; returns its exit status and what it printed.
int runGenerator(const std::string& out, const std::string& strings, const std::string& extra,
                 std::string* output) {
    std::string command = std::string(ROVIX_ASSETGEN) + " --out " + out + " --strings " + strings;
    std::istringstream fontArgs(ROVIX_ASSETGEN_FONT_ARGS);
    // The font arguments arrive as one string parted by '|', so "a|b" is appended as two
    // arguments.
    for (std::string arg; std::getline(fontArgs, arg, '|');)
        command += " " + arg;
    // The log lies beside the output folder, not in it, so a walk over the generated tree does not
    // meet it.
    const std::string log = out + ".log";
    command += " " + extra + " > " + log + " 2>&1";
    // The call waits for the generator to end, so the log is complete when it is read. The callers
    // only tell zero from nonzero.
    const int status = std::system(command.c_str());
    *output = slurp(log);
    return status;
}

// Each test gets its own temporary folder, and TearDown removes it even when an ASSERT has ended
// the test early.
class GeneratorRun : public ::testing::Test {
protected:
    void SetUp() override { _dir = makeTempDir("rovix-assetgen"); }
    void TearDown() override { fs::remove_all(_dir); }
    std::string strings() const { return sourceDir() + "/assets/strings"; }
    fs::path _dir;
};

TEST_F(GeneratorRun, FailsLoudlyWhenAPictureDoesNotFitItsSheet) {
    std::string output;
    // The lowered limit makes the real artwork overflow, so the failure is tested without special
    // pictures.
    EXPECT_NE(runGenerator((_dir / "out").string(), strings(), "--max-sheet-size 512", &output), 0);
    EXPECT_NE(output.find("does not fit"), std::string::npos) << output;
    EXPECT_NE(output.find(".png"), std::string::npos) << "no picture named: " << output;
}

TEST_F(GeneratorRun, FailsLoudlyWhenAStringsFileLacksAKey) {
    const fs::path copy = _dir / "strings";
    // The strings folder belongs to the sources, so a copy is edited.
    fs::copy(strings(), copy, fs::copy_options::recursive);
    const fs::path finnish = copy / "fi.lproj/Common.strings";
    std::string text = slurp(finnish);
    const size_t line = text.find("\"lowbattery_desc\"");
    ASSERT_NE(line, std::string::npos);
    // The + 1 takes the line feed too: for a line of 10 characters, 11 are erased. No broken line
    // is left behind, so the missing key is the only fault the generator can report.
    text.erase(line, text.find('\n', line) - line + 1);
    writeFile(finnish, text);
    std::string output;
    EXPECT_NE(runGenerator((_dir / "out").string(), copy.string(), "", &output), 0);
    EXPECT_NE(output.find("lowbattery_desc"), std::string::npos) << output;
    EXPECT_NE(output.find("fi.lproj"), std::string::npos) << output;
}

TEST_F(GeneratorRun, TheSameSourcesGiveTheSameBytesAsTheBuildsTree) {
    const fs::path built = resourceDir();
    if (!fs::is_directory(built / "Textures")) {
        GTEST_SKIP() << "no generated resource tree at " << built;
    }
    std::string output;
    ASSERT_EQ(runGenerator((_dir / "out").string(), strings(), "", &output), 0) << output;
    size_t compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(_dir / "out")) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), _dir / "out");
        // Existence is checked first because slurp would return an empty text for a missing file.
        // The walk follows the new output, so a file found only in the build's tree is not noticed
        // here.
        ASSERT_TRUE(fs::exists(built / relative)) << relative;
        // A plain comparison keeps the contents of binary files out of the failure message.
        EXPECT_TRUE(slurp(entry.path()) == slurp(built / relative)) << relative << " differs";
        ++compared;
    }
    // Guards against a run that wrote almost nothing, for which the loop would pass without
    // comparing much.
    EXPECT_GT(compared, 50u);
}

} // namespace
} // namespace rovix::test

/*
 * Draws the parts of the popups, the shop and the promotion banners as free-standing canvases,
 * with fixed colours for each state. The drawing helpers return finished canvases and know nothing
 * of names or sheets; the public methods pair them with picture names and place them on sheets 6,
 * 7 and 8, or for banners write them as PNG files through `art.tree`. Outlined shapes come from
 * filling a path while keeping it and then stroking the same path.
 */
#include "PopupArt.h"

#include "DotFont.h"
#include "Lcd.h"

#include <cmath>
#include <cstdio>

namespace assetgen {
namespace {

constexpr Rgba kGlow{0.62, 1.00, 0.78, 1};
constexpr Rgba kGlowDim{0.25, 0.55, 0.45, 1};
constexpr Rgba kOutline{0.02, 0.08, 0.06, 1};

enum class Look { Normal, Pressed, Disabled };

// Sizes the canvas to the text plus 40 px on each side. Both frames share this geometry and differ
// only in colour and opacity, so switching between them does not move the title.
Canvas title(const std::string& text, int frame) {
    const double pitch = 16;
    const int width = static_cast<int>(DotFont::width(text, pitch)) + 80;
    const int height = 160;
    Canvas picture(width, height);
    cairo_t* cr = picture.cr();
    // Frame 0 is the dim flash of the entrance, frame 1 the title as it stays.
    const Rgba fill = frame == 0 ? kGlowDim : kGlow;
    lcd::roundedRect(cr, 6, 6, width - 12, height - 12, 40);
    cairo_set_source_rgba(cr, 0.03, 0.10, 0.08, frame == 0 ? 0.55 : 0.85);
    cairo_fill_preserve(cr);
    lcd::setColor(cr, fill);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    DotFont::drawCentred(cr, width / 2.0, (height - DotFont::height(pitch)) / 2, text, pitch,
                         {DotFont::Kind::Solid, fill, kOutline, 5, 0.9});
    return picture;
}

// Stacks a dark base, a gradient face and the label. The corner radius is half the face height,
// which makes the ends semicircles: 49 px for a 110 px canvas.
Canvas button(int width, int height, const std::string& text, Look look) {
    Canvas picture(width, height);
    cairo_t* cr = picture.cr();
    // The base lies 4 px below the face; a sink of 4 puts a pressed face at y 8, exactly over the
    // base, which hides it.
    const double sink = look == Look::Pressed ? 4 : 0;
    lcd::roundedRect(cr, 4, 8, width - 8, height - 12, (height - 12) / 2.0);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_fill(cr);
    lcd::roundedRect(cr, 4, 4 + sink, width - 8, height - 12, (height - 12) / 2.0);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 4 + sink, 0, height - 8 + sink);
    if (look == Look::Disabled) {
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.45, 0.47, 0.46);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.28, 0.30, 0.29);
    } else if (look == Look::Pressed) {
        // Pressed runs from dark at the top to light, the reverse of the normal face.
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.10, 0.38, 0.28);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.18, 0.55, 0.42);
    } else {
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.22, 0.66, 0.50);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.07, 0.34, 0.25);
    }
    cairo_set_source(cr, gradient);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgba(cr, 0.85, 1, 0.92, look == Look::Disabled ? 0.3 : 0.8);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Without characters the formula below would divide by -1 and give a negative pitch, so a
    // blank button skips the label.
    if (!text.empty()) {
        // Shrinks the text to leave 25 px on each side, but never exceeds a pitch of 8. "EXIT" on
        // 260 px could take 210 / 23 = 9.1 and gets 8; "CANCEL" gets 210 / 35 = 6.
        const double pitch = std::fmin(8.0, (width - 50) / (6.0 * text.size() - 1));
        const Rgba fill = look == Look::Disabled ? Rgba{0.75, 0.78, 0.76, 1} : Rgba{1, 1, 1, 1};
        DotFont::drawCentred(cr, width / 2.0, 4 + sink + (height - 12 - DotFont::height(pitch)) / 2, text,
                             pitch, {DotFont::Kind::Solid, fill, kOutline, 4, 0.9});
    }
    return picture;
}

void addButton(Artwork& art, int sheet, const std::string& name, int width, int height,
               const std::string& text) {
    // Draws the same button three times; `art.addButton` takes them in the order normal, pressed,
    // disabled.
    art.addButton(sheet, name, button(width, height, text, Look::Normal),
                  button(width, height, text, Look::Pressed), button(width, height, text, Look::Disabled));
}

// Draws one step of a ring of ten dots, the first at the top and the others following clockwise.
Canvas spinner(int frame) {
    Canvas picture(160, 160);
    cairo_t* cr = picture.cr();
    const int dotsAround = 10;
    for (int dot = 0; dot < dotsAround; ++dot) {
        const double angle = -M_PI / 2 + dot * 2 * M_PI / dotsAround;
        const double x = 80 + 58 * std::cos(angle), y = 80 + 58 * std::sin(angle);
        // Two dots of the ring run ahead; the frames step them around.
        const int lead = (dot - 2 * frame + dotsAround) % dotsAround;
        // The head of the ring has full opacity, the next two dots 0.7 and 0.4, and the rest 0.18.
        // Each frame moves the head by two dots: in frame 1, dot 2 has lead 0. Adding `dotsAround`
        // keeps the remainder non-negative for frames 0 to 4, where the difference falls to -8.
        const double alpha = lead < 3 ? 1.0 - lead * 0.3 : 0.18;
        cairo_arc(cr, x, y, 13, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, kOutline.r, kOutline.g, kOutline.b, 0.7);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, kGlow.r, kGlow.g, kGlow.b, alpha);
        cairo_fill(cr);
    }
    return picture;
}

Canvas arrow(int direction) {
    Canvas picture(64, 128);
    cairo_t* cr = picture.cr();
    // A negative direction puts the tip on the left at x 8; zero or more puts it on the right at x
    // 56.
    const double tip = direction < 0 ? 8 : 56, back = direction < 0 ? 56 : 8;
    cairo_move_to(cr, tip, 64);
    cairo_line_to(cr, back, 10);
    cairo_line_to(cr, back, 118);
    cairo_close_path(cr);
    lcd::setColor(cr, kGlow);
    cairo_fill_preserve(cr);
    lcd::setColor(cr, kOutline);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    return picture;
}

// Draws a card with a small watch symbol on the left and two lines of text beside it. `dialFace`
// chooses both the background colours and the symbol; `look` changes colours and opacity without
// moving anything.
Canvas banner(const std::string& heading, const std::string& line, bool dialFace, Look look) {
    Canvas picture(960, 240);
    cairo_t* cr = picture.cr();
    const double shade = look == Look::Pressed ? 0.75 : 1.0;
    lcd::roundedRect(cr, 12, 12, 936, 216, 36);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 12, 0, 228);
    if (look == Look::Disabled) {
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.35, 0.35, 0.36);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.20, 0.20, 0.21);
    } else if (dialFace) {
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.36 * shade, 0.42 * shade, 0.85 * shade);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.12 * shade, 0.10 * shade, 0.36 * shade);
    } else {
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.20 * shade, 0.62 * shade, 0.55 * shade);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.04 * shade, 0.25 * shade, 0.24 * shade);
    }
    cairo_set_source(cr, gradient);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // A little watch on the left: a round dial for the watch faces, an LCD screen for the game watch.
    cairo_set_source_rgba(cr, 1, 1, 1, look == Look::Disabled ? 0.4 : 0.95);
    if (dialFace) {
        // Under the even-odd rule the inner circle is cut out of the outer one, which leaves a
        // ring 16 px wide.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_arc(cr, 130, 120, 78, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 130, 120, 62, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_line_width(cr, 9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 130, 120);
        cairo_line_to(cr, 130, 76);
        cairo_move_to(cr, 130, 120);
        cairo_line_to(cr, 162, 138);
        cairo_stroke(cr);
    } else {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        // The second rectangle is cut out of the first and forms the screen.
        lcd::roundedRect(cr, 50, 50, 160, 140, 28);
        lcd::roundedRect(cr, 72, 72, 116, 80, 6);
        cairo_fill(cr);
    }
    const DotFont::Style style{
        DotFont::Kind::Solid, {1, 1, 1, look == Look::Disabled ? 0.5 : 1.0}, kOutline, 4, 0.9};
    DotFont::draw(cr, 260, 62, heading, 9, style);
    DotFont::draw(cr, 262, 146, line, 5, style);
    return picture;
}

} // namespace

void PopupArt::addTitles(Artwork& art) {
    struct Title {
        const char* stem;
        const char* text;
    };
    const Title titles[] = {{"notice_txt", "NOTICE"},
                            {"lowbattery_txt_lowbattery", "LOW BATTERY"},
                            {"exitgame_txt_exitgame", "EXIT GAME?"},
                            {"google_txt_login", "SIGN IN"}};
    for (const Title& entry : titles) {
        for (int frame = 0; frame < 2; ++frame) {
            char name[64];
            std::snprintf(name, sizeof name, "%s_%d.png", entry.stem, frame);
            art.sheet(7).add(name, title(entry.text, frame));
        }
    }
}

void PopupArt::addButtons(Artwork& art) {
    addButton(art, 8, "exitgame_btn_exit", 260, 110, "EXIT");
    addButton(art, 8, "exitgame_btn_cancel", 260, 110, "CANCEL");
    addButton(art, 8, "exitgame_btn_rate", 260, 110, "RATE");
    addButton(art, 8, "exitgame_btn_yes", 260, 110, "OK");
    addButton(art, 8, "itemshop_btn_itemshop", 360, 110, "ITEM SHOP");
    // The shop's buy and use buttons carry a label set by the game (the price, "Use").
    addButton(art, 8, "itemshop_btn_buy", 340, 110, "");
    addButton(art, 8, "itemshop_btn_use", 340, 110, "");
    addButton(art, 8, "itemshop_btn_exit", 110, 110, "X");
}

void PopupArt::addSpinner(Artwork& art) {
    // Five frames of two dots complete the ring of ten, so the first frame follows smoothly after
    // the last.
    for (int frame = 0; frame < 5; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "loading_%d.png", frame);
        art.sheet(7).add(name, spinner(frame));
    }
}

void PopupArt::addShopParts(Artwork& art) {
    SpriteSheet& sheet = art.sheet(6);
    Canvas tag(190, 76);
    cairo_t* cr = tag.cr();
    // The right edge runs in to x 168 at half height, which gives the tag a ribbon's notch.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 190, 0);
    cairo_line_to(cr, 168, 38);
    cairo_line_to(cr, 190, 76);
    cairo_line_to(cr, 0, 76);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.85, 0.12, 0.12);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    DotFont::draw(cr, 14, 24, "IN USE", 4, {DotFont::Kind::Solid, {1, 1, 1, 1}, kOutline, 3, 0.9});
    sheet.add("itemshop_tag_used.png", std::move(tag));
    sheet.add("itemshop_btn_left.png", arrow(-1));
    sheet.add("itemshop_btn_right.png", arrow(1));
    // One pixel wide: the shop stretches it over the window.
    Canvas line(1, 150);
    // Fills the column with the dark tone first; the glow then covers its top 4 px as an edge.
    cairo_set_source_rgba(line.cr(), 0.02, 0.06, 0.05, 0.85);
    cairo_paint(line.cr());
    cairo_rectangle(line.cr(), 0, 0, 1, 4);
    lcd::setColor(line.cr(), kGlow);
    cairo_fill(line.cr());
    sheet.add("itemshop_equipment_blackline.png", std::move(line));
    Canvas subject(320, 150);
    DotFont::draw(subject.cr(), 24, (150 - DotFont::height(6)) / 2, "IN USE:", 6,
                  {DotFont::Kind::Solid, kGlow, kOutline, 4, 0.9});
    sheet.add("itemshop_equipment_subject.png", std::move(subject));
}

void PopupArt::addBanners(Artwork& art) {
    const char* folder = "BigImage/banner/";
    const struct {
        const char* name;
        const char* heading;
        const char* line;
        bool dialFace;
    } banners[] = {{"btn_promo_dialface", "WATCH FACES", "DIALS FOR YOUR WATCH", true},
                   {"btn_promo_lcdwrist", "GAME WATCH", "MORE LCD GAMES", false}};
    for (const auto& entry : banners) {
        // Each banner yields three files: the plain name, `_sel` for pressed and `_dis` for
        // disabled.
        const std::string base = std::string(folder) + entry.name;
        art.tree.writePng(base + ".png", banner(entry.heading, entry.line, entry.dialFace, Look::Normal));
        art.tree.writePng(base + "_sel.png",
                          banner(entry.heading, entry.line, entry.dialFace, Look::Pressed));
        art.tree.writePng(base + "_dis.png",
                          banner(entry.heading, entry.line, entry.dialFace, Look::Disabled));
    }
}

} // namespace assetgen

#pragma once
#include "core/Dictionary.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class clsGDIImage;
class clsMenuButton;
class clsMenuObject;
class clsMenuTemplate;

// One DVD menu. A template's menus are read from its file; the menus of a project and its titles
// are copies of them that the builders adjust, give buttons, render, rescale and write out:
// copyFrom, (the builder's id buttons), replaceCaptions, generateButtons, Render, Rescale,
// generateFiles, generateAuthorData. Drawing and writing read the project's WideMenu,
// destinationDir, targetFormat and encodePriority.
class clsMenu : public clsObject {
public:
    clsMenu();
    ~clsMenu() override;

    QString backgroundImage;
    int32_t highlightColor = 0;
    int32_t selectColor = 0;
    // The rendered background (32 bits per pixel) and the highlight and select subpictures (8 bits
    // per pixel: index 1 the button areas, index 0 the transparent rest); none until rendered, and
    // the two subpictures stay none when rendering failed.
    std::unique_ptr<clsGDIImage> imgBack;
    std::unique_ptr<clsGDIImage> imgHighlight;
    std::unique_ptr<clsGDIImage> imgSelect;
    // Object name to clsMenuObject in drawing order (objects marked Parent left out).
    Dictionary Objects;
    // Button key to clsMenuButton in the order the buttons were made: the order of the subpicture
    // XML and of the authoring lines.
    Dictionary Buttons;

    // Typed access to the entries of Objects and Buttons (none for an absent key).
    std::shared_ptr<clsMenuObject> object(const QString& key) const;
    std::shared_ptr<clsMenuButton> button(const QString& key) const;

    // Makes the menu's work files in the destination folder and runs bmp2png, ffmpeg, mplex and
    // spumux on them. preFix is "root" or "title", Index the menu's 0-based place among its menus,
    // titleIndex the title's 0-based number or -1 for the project's menus. True when the finished
    // menu file (baseName + Index + "d.mpg") was made; false after a failure, which has been shown
    // (flags 17). A tool that cannot be started raises the runner's error.
    bool generateFiles(const QString& preFix, int32_t Index, int32_t titleIndex = -1);
    // The button lines of the authoring XML: <button name="key">Action</button> and CR LF for each
    // button; empty without buttons.
    QString generateAuthorData() const;
    // Scales the button rectangles (each edge then even, and within the scaled canvas) and the
    // three pictures by the two factors (0.9375 and menuHeight / 576).
    void Rescale(float modifX, float modifY);
    // The subpicture multiplexer's XML text; preFix here is the base name with its folder. With
    // letterbox, that of a wide menu's second stream: the pictures (preFix + "lh"/"ls" + Index)
    // squeezed into the letterboxed part of the frame and the rectangles moved there with them.
    QString generateButtonsXML(const QString& preFix, int32_t Index, bool letterbox = false) const;
    // Adds the objects' surfaces to the builders' id buttons ("Thumb" n, "Sub" n, "Audio" n) and
    // makes the buttons of the fixed names (buttonPlay, buttonResume, ...).
    void generateButtons();
    // Replaces every occurrence of each key of Dict in the objects' texts by its value.
    void replaceCaptions(const Dictionary& Dict);
    // This new, empty menu becomes a copy of Menu's colours, background and objects (not its
    // buttons or pictures). An object key already present raises 457.
    void copyFrom(const clsMenu& Menu);
    // Draws the three pictures on the 768 x 576 canvas; true. A picture that cannot be loaded
    // raises 53 ("Menu picture not found: " and its path) or 481 ("Menu picture cannot be read: "),
    // after a MENU line "Unable to load menu picture " and the path; the JPEG loader's errors pass
    // to the caller.
    bool Render(clsMenuTemplate& Template);
    // Fills a new menu from its menu block of a template file.
    void readFrom(const Dictionary& Dict);

    // The base name B of a menu's files: destinationDir + "/" + preFix + "menu" + titleIndex + "_"
    // (no number for -1).
    static QString baseName(const QString& preFix, int32_t titleIndex);
    // The names of every file that generateFiles may leave in the destination folder for this
    // menu (work files, tool logs, the finished menu and the shared spumux.sh and bmp2png.txt).
    static QStringList writtenFiles(const QString& preFix, int32_t Index, int32_t titleIndex);

private:
    bool fail(const QString& message) const;
};

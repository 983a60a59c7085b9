#pragma once

#include <filesystem>
#include <string>

namespace dotmold {

struct Workspace;

// The three text boxes a command can reach.
enum class Box { Text2, Text3, Text4 };

// The window's text boxes as the commands see them. Texts are UTF-8 with every
// line break as CR LF. No command replaces the text of Text2.
class TextBoxInterface {
  public:
    virtual ~TextBoxInterface() = default;
    virtual std::string readText(Box box) const = 0;
    // Takes the text by value, so that a result can be moved in without a copy.
    virtual void replaceText(Box box, std::string text) = 0;
};

// A modal message with one OK button, no icon and the application's title;
// returns when the user has pressed OK.
class MessageBox {
  public:
    virtual ~MessageBox() = default;
    virtual void showMessage(const std::string& text) = 0;
};

// How the image files are named. The window's names carry the mode label in
// Chinese ("ASCII_8x16横向取模.bin"); the ASCII names say the byte order instead
// ("ascii8x16_row-msb.bin"), so that tools which turn file names into symbols
// (objcopy -I binary) give every image a symbol of its own.
enum class ImageNaming { Window, Ascii };

// What a command is given when its button is pressed.
struct CommandContext {
    TextBoxInterface& boxes;
    MessageBox& messageBox;
    std::filesystem::path applicationDirectory;
    Workspace& workspace;  // the window's, or the command-line run's
    ImageNaming imageNaming = ImageNaming::Window;
};

// Appends to a box by reading its text and replacing it with text + addition.
void appendText(TextBoxInterface& boxes, Box box, const std::string& addition);

}  // namespace dotmold

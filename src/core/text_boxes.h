#pragma once

#include <string>

namespace dotmold {

// The three text boxes a command can reach: the text typed in, the result
// and the status lines. The window maps them to its own boxes (see
// ui/text_box_adapter).
enum class Box { Input, Result, Status };

// The window's text boxes as the commands see them. Texts are UTF-8 with every
// line break as CR LF. No command replaces the input text.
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

// Appends to a box by reading its text and replacing it with text + addition.
void appendText(TextBoxInterface& boxes, Box box, const std::string& addition);

}  // namespace dotmold

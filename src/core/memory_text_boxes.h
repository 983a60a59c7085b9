#pragma once

#include <string>
#include <vector>

#include "core/text_boxes.h"

namespace dotmold {

// Text boxes and a message box held in memory, for the command line and the
// tests. Every message shown is recorded in order.
class MemoryTextBoxes : public TextBoxInterface, public MessageBox {
  public:
    explicit MemoryTextBoxes(std::string input = {}, std::string result = {},
                             std::string status = {});

    std::string readText(Box box) const override;
    void replaceText(Box box, std::string text) override;
    // Gives up a box's text, leaving the box empty: the command line's way to
    // pass a result on without a copy.
    std::string takeText(Box box);
    void showMessage(const std::string& text) override;

    const std::vector<std::string>& messages() const { return messages_; }

  private:
    std::string& text(Box box);

    std::string input_;
    std::string result_;
    std::string status_;
    std::vector<std::string> messages_;
};

}  // namespace dotmold

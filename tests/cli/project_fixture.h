#pragma once

// A firmware project in a temporary folder, built through dotmold-cli build:
// its dotmold.toml scans src/ and holds the outputs a test gives it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "view_fixtures.h"

namespace dotmold::testing {

class ProjectTest : public ::testing::Test {
  protected:
    std::filesystem::path project() const { return dir_.path() / "fw"; }

    void writeProject(const std::string& outputs) {
        writeText(project() / "dotmold.toml", "[scan]\nsources = [\"src\"]\n\n" + outputs);
    }

    CliRun build(std::vector<std::string> options = {}) {
        std::vector<std::string> arguments = {"build", "--project",
                                              (project() / "dotmold.toml").string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return runCliCapture(arguments, dir_.path());
    }

    TempDir dir_;
};

}  // namespace dotmold::testing

#ifndef CORVANE_TESTS_SUPPORT_TEMP_FOLDER_H
#define CORVANE_TESTS_SUPPORT_TEMP_FOLDER_H

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace testsupport {

// A fresh folder in the test run's temporary directory, removed with everything in it when the
// object goes. A folder that cannot be made fails the test and leaves Path() empty.
class TempFolder {
public:
    TempFolder() : TempFolder(testing::TempDir()) {}
    // A fresh folder inside base (ending in '/'), for tests that need base's file system.
    explicit TempFolder(const std::string& base)
    {
        std::string pattern = base + "corvane-test-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = pattern;
        EXPECT_FALSE(m_path.empty()) << "cannot make a temporary folder";
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool Ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    // The path of name inside the folder.
    std::string Path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace testsupport

#endif

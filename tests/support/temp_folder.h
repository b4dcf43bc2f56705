#ifndef CORVANE_TESTS_SUPPORT_TEMP_FOLDER_H
#define CORVANE_TESTS_SUPPORT_TEMP_FOLDER_H

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

// The folder temporary folders go in, ending in '/': $TEST_TMPDIR, else $TMPDIR, else /tmp.
inline std::string TempBase()
{
    for (const char* variable : {"TEST_TMPDIR", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            std::string base = value;
            return base.back() == '/' ? base : base + "/";
        }
    }
    return "/tmp/";
}

// A fresh folder, removed with everything in it when the object goes. Needs no test framework,
// so benchmarks and the private OLA daemon use it too. A folder that cannot be made leaves Ok()
// false, Error() the reason, and every path empty, so nothing is written anywhere else: tests
// assert Ok() first.
class TempFolder {
public:
    TempFolder() : TempFolder(TempBase()) {}
    // A fresh folder inside base (ending in '/'), for tests that need base's file system.
    explicit TempFolder(const std::string& base)
    {
        std::string pattern = base + "corvane-test-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = pattern;
        else
            m_error = "cannot make a temporary folder in " + base + ": " + std::strerror(errno);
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
    const std::string& Error() const { return m_error; }
    const std::string& Path() const { return m_path; }
    // The path of name inside the folder; empty when there is no folder.
    std::string Path(const std::string& name) const
    {
        return m_path.empty() ? std::string() : m_path + "/" + name;
    }

private:
    std::string m_path;
    std::string m_error;
};

}  // namespace testsupport

#endif

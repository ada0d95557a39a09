#include "files/file_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace tavolin;

namespace {

// Sets an environment variable (none: unset) for the test's length.
class Variable {
public:
    Variable(const char* name, std::optional<std::string> value) : m_name(name)
    {
        if (const char* was = std::getenv(name))
            m_was = was;
        set(value);
    }
    ~Variable() { set(m_was); }
    void set(const std::optional<std::string>& value)
    {
#ifdef _WIN32
        ::SetEnvironmentVariableA(m_name, value ? value->c_str() : nullptr);
#else
        value ? ::setenv(m_name, value->c_str(), 1) : ::unsetenv(m_name);
#endif
    }

private:
    const char* m_name;
    std::optional<std::string> m_was;
};

} // namespace

// One rule for every file the program keeps of its own: an absolute folder
// only, never one that hangs on the folder the program was started in.
TEST(StateFolder, FromTheUsersVariablesAbsoluteOnly)
{
    using V = std::optional<std::string>;
#ifdef _WIN32
    const struct {
        V localAppData;
        std::string folder;
    } cases[] = {
        {"C:\\Users\\u\\AppData\\Local", "C:\\Users\\u\\AppData\\Local\\tavolin"},
        {"\\\\server\\home\\u", "\\\\server\\home\\u\\tavolin"},
        {"AppData\\Local", ""},
        {"C:AppData", ""},
        {std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const Variable local("LOCALAPPDATA", c.localAppData);
        EXPECT_EQ(stateFolder(), c.folder) << c.localAppData.value_or("(unset)");
    }
#else
    const struct {
        V stateHome, home;
        std::string folder;
    } cases[] = {
        {"/s", "/h", "/s/tavolin"},
        {"state", "/h", "/h/.local/state/tavolin"}, // relative: as though unset
        {"", "/h", "/h/.local/state/tavolin"},
        {std::nullopt, "/h", "/h/.local/state/tavolin"},
        {std::nullopt, "h", ""},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const Variable state("XDG_STATE_HOME", c.stateHome), home("HOME", c.home);
        EXPECT_EQ(stateFolder(), c.folder) << c.stateHome.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
#endif
}

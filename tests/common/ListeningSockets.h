#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace tamberlin::test
{
/** The TCP sockets that listen, as the kernel lists them in /proc/net/tcp and tcp6 (which report
    no size, so they are read as streams, not as files). */
struct ListeningSockets
{
    /** Whether a socket listens on `port` on IPv4, in any process. */
    static bool onPort (int port)
    {
        return any ({ "/proc/net/tcp" }, [port] (const std::string& local, const std::string&) {
            return std::stoi (local.substr (local.find (':') + 1), nullptr, 16) == port;
        });
    }

    /** Whether this process listens on a socket: one whose inode is among its open files. */
    static bool ofThisProcess()
    {
        juce::StringArray ownSockets;
        std::error_code unreadable;

        for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/fd", unreadable))
            if (const juce::String target = std::filesystem::read_symlink (entry.path(), unreadable).string(); target.startsWith ("socket:["))
                ownSockets.add (target.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("]", false, false));

        return any ({ "/proc/net/tcp", "/proc/net/tcp6" },
                    [&ownSockets] (const std::string&, const std::string& inode) { return ownSockets.contains (juce::String (inode)); });
    }

private:
    /** Whether any listening socket in the tables has a local address and inode that `matches`. */
    static bool any (std::initializer_list<const char*> tables, const std::function<bool (const std::string&, const std::string&)>& matches)
    {
        for (const auto* path : tables)
        {
            std::ifstream table (path);
            std::string line;
            std::getline (table, line);

            while (std::getline (table, line))
            {
                std::istringstream fields (line);
                std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
                fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;

                if (state == "0A" && matches (local, inode))
                    return true;
            }
        }

        return false;
    }
};
} // namespace tamberlin::test

#pragma once

#include <string>
#include <vector>

/** The machine's addresses a phone on the same network can reach it at. */
struct NetworkAddresses
{
    /** The IPv4 addresses of the network interfaces that are up, loopback ones left out, in
        the order the system lists them. */
    static std::vector<std::string> list();
};

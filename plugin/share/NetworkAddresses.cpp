/*
 * Collects the IPv4 addresses of active interfaces as text, each once; when the system gives no
 * list, the result is empty.
 */
#include "NetworkAddresses.h"

#include <algorithm>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

std::vector<std::string> NetworkAddresses::list()
{
    std::vector<std::string> addresses;
    ifaddrs* interfaces = nullptr;

    if (getifaddrs (&interfaces) != 0)
        return addresses;

    for (auto* i = interfaces; i != nullptr; i = i->ifa_next)
    {
        // An interface may have no address at all, so the null test must come before the family is
        // read. AF_INET also makes the cast to sockaddr_in below valid.
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0)
            continue;

        char text[INET_ADDRSTRLEN] {};
        const auto* address = reinterpret_cast<const sockaddr_in*> (i->ifa_addr);

        if (inet_ntop (AF_INET, &address->sin_addr, text, sizeof (text)) != nullptr
            && std::find (addresses.begin(), addresses.end(), text) == addresses.end())
            addresses.emplace_back (text);
    }

    freeifaddrs (interfaces);
    return addresses;
}

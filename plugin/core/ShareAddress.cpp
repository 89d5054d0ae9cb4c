/*
 * Keeps the address as attributes of one XML element in the user's settings folder: save rewrites
 * the file in place, and load returns only an address whose token and port pass its checks.
 */
#include "ShareAddress.h"

#include "ShareToken.h"
#include "UserSettingsFolder.h"

#include <sys/stat.h>

namespace
{
const juce::Identifier rootTag ("TamberlinSharing");
}

juce::File ShareAddress::file()
{
    return UserSettingsFolder::get().getChildFile ("sharing.settings");
}

std::optional<ShareAddress> ShareAddress::load()
{
    const auto xml = juce::XmlDocument::parse (file());

    if (xml == nullptr || ! xml->hasTagName (rootTag))
        return {};

    ShareAddress address { xml->getStringAttribute ("token").toStdString(), xml->getIntAttribute ("port", defaultPort),
                           xml->getStringAttribute ("host").toStdString() };

    // A missing port has already become 47800; one that is not a number reads as 0 and is refused,
    // as 1023 is.
    if (! ShareToken::isWellFormed (address.token) || address.port < 1024 || address.port > 65535)
        return {};

    return address;
}

bool ShareAddress::save() const
{
    juce::XmlElement xml (rootTag);
    xml.setAttribute ("token", juce::String (token));
    xml.setAttribute ("port", port);
    xml.setAttribute ("host", juce::String (host));

    const auto target = file();

    if (! target.getParentDirectory().createDirectory().wasOk())
        return false;

    // Made the user's alone before the secret goes in, and written in place, not through a new
    // file that would take the default permissions.
    if (! target.create().wasOk() || chmod (target.getFullPathName().toRawUTF8(), S_IRUSR | S_IWUSR) != 0)
        return false;

    juce::FileOutputStream out (target);

    // JUCE opens an existing file at its end, so without going back to 0 and truncating, the new
    // XML would follow the old.
    if (! out.openedOk() || ! out.setPosition (0) || ! out.truncate().wasOk())
        return false;

    xml.writeTo (out);
    // Buffered bytes are written here, so a failure shows in the status below.
    out.flush();
    return out.getStatus().wasOk();
}

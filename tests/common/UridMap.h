#pragma once

#include <lv2/urid/urid.h>

#include <map>
#include <string>

namespace tamberlin::test
{
/** A host's URID map: a new number for each URI it has not seen. */
struct UridMap
{
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map { this, [] (LV2_URID_Map_Handle handle, const char* uri) {
                          auto& known = static_cast<UridMap*> (handle)->ids;
                          return known.emplace (uri, (LV2_URID) known.size() + 1).first->second;
                      } };

    LV2_URID operator() (const char* uri) { return map.map (map.handle, uri); }
};
} // namespace tamberlin::test

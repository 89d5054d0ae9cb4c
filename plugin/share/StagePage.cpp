/*
 * Builds the page string on the first call, then reuses it.
 */
#include "StagePage.h"

const std::string& StagePage::html()
{
    static const std::string page =
#include "StagePageHtml.inc"
        ;
    return page;
}

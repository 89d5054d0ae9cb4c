# Mends the Turtle that JUCE 7.0.5 writes into the LV2 bundle, so that it validates against the
# LV2 specifications. Run after JUCE's own step has written the files:
#   cmake -DBUNDLE=path/Tamberlin.lv2 -DURI=uri -DVENDOR=name -DVERSION=x.y.z -DHOMEPAGE=url
#         -DEMAIL=address -P TamberlinLv2Turtle.cmake
# Each mend names the exact text it replaces and stops the build if that text is missing, so a
# JUCE that writes other Turtle is noticed instead of shipped half-mended.

function (mend file from to)
    file (READ "${BUNDLE}/${file}" text)
    string (FIND "${text}" "${to}" done)

    if (NOT done EQUAL -1)
        return()
    endif()

    string (FIND "${text}" "${from}" at)

    if (at EQUAL -1)
        message (FATAL_ERROR "${BUNDLE}/${file} no longer holds:\n${from}")
    endif()

    string (REPLACE "${from}" "${to}" text "${text}")
    file (WRITE "${BUNDLE}/${file}" "${text}")
endfunction()

# A maintainer and a release describe a project, which the plug-in names; JUCE gives them to the
# plug-in itself. The plug-in is not made a project instead: LV2 hosts would then take the
# project for the kind of plug-in it is. JUCE also leaves the author's addresses as empty
# references, which hosts read as the path of the file itself.
set (project "<${URI}#project>")
mend (dsp.ttl
    "\tdoap:maintainer [\n\t\ta foaf:Person ;\n\t\tfoaf:name \"${VENDOR}\" ;\n\t\tfoaf:homepage <> ;\n\t\tfoaf:mbox <> ;\n\t] ;\n\tdoap:release [\n\t\ta doap:Version ;\n\t\tdoap:revision \"${VERSION}\" ;\n\t] ;\n"
    "\tlv2:project ${project} ;\n")
mend (dsp.ttl "\topts:supportedOption\n\t\tbufs:maxBlockLength .\n"
    "\topts:supportedOption\n\t\tbufs:maxBlockLength .\n\n${project}\n\ta doap:Project ;\n\tdoap:name \"Tamberlin\" ;\n\tdoap:maintainer [\n\t\ta foaf:Person ;\n\t\tfoaf:name \"${VENDOR}\" ;\n\t\tfoaf:homepage <${HOMEPAGE}> ;\n\t\tfoaf:mbox <mailto:${EMAIL}> ;\n\t] ;\n\tdoap:release [\n\t\ta doap:Version ;\n\t\tdoap:revision \"${VERSION}\" ;\n\t] .\n")

# The window can be resized, so "not resizable by the user" is no part of it; and the options
# interface is data the window offers, not a feature it asks of the host.
mend (ui.ttl "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n" "\t\topts:interface ,\n\t\tui:resize ;\n")
mend (ui.ttl "\t\tui:resize ,\n\t\topts:interface ,\n\t\topts:options ;\n" "\t\tui:resize ,\n\t\topts:options ;\n")

# The one preset selects the one program: it is given a name, and the property it sets is
# described.
mend (manifest.ttl "\trdfs:label \"\" ;\n" "\trdfs:label \"Default\" ;\n")
mend (manifest.ttl "\tstate:state [ <${URI}:Program> \"0\"^^xsd:int ; ] .\n"
    "\tstate:state [ <${URI}:Program> \"0\"^^xsd:int ; ] .\n\n<${URI}:Program>\n\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n\trdfs:label \"program\" ;\n\trdfs:comment \"The program a preset selects.\" ;\n\trdfs:range xsd:int .\n")

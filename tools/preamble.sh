# The start every build script shares, sourced by them: strict mode, the project's root as the
# working folder, whatever the build and the tests need installed from Debian's packages, and
# ccache set to share JUCE's objects, whose clock macros it would otherwise hash.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash tools/setup.sh
export CCACHE_SLOPPINESS=time_macros

# Configures the Release build in build/, with any further CMake options given.
configure_release() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
}

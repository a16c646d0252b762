# Shared by run.sh, test.sh and bench.sh: installs the Debian packages the
# project needs when any is missing, then configures and builds in build/.

TARVEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TARVEL_BUILD="$TARVEL_ROOT/build"

# What building and running the editor needs.
TARVEL_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libx11-dev
    fonts-dejavu-core fonts-dejavu-extra qt6-translations-l10n
    graphviz
    # Game packages (tarvel-cli package, "Собрать игру...").
    libzip-dev
    # Qt's SVG plugins: the program's icon.
    libqt6svg6
    # Spell checking in the editor: Hunspell and its Russian and English dictionaries.
    libhunspell-dev hunspell-ru hunspell-en-us
)

# What the tests, the benchmarks and the checks of ./test.sh need besides.
TARVEL_TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev clang-format
    # A real X display for the test that takes it away: xvfb and xdotool.
    xvfb xdotool
    # The tools the installation and package tests check with.
    desktop-file-utils appstream libxml2-utils shared-mime-info man-db dpkg-dev
    # Real editors for the language server's tests (tarvel-cli lsp).
    neovim emacs-nox elpa-eglot
)

tarvel_install_packages() {
    local missing=()
    local pkg
    for pkg in "${TARVEL_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# tarvel_build [TARGET...]: configures build/ when needed and builds the targets
# named, or everything when none is named. TARVEL_TESTING=ON or OFF configures
# it with or without the tests (unset: as it is, and a new build/ without);
# TARVEL_BUILD_TYPE chooses the build type of a new build/ (RelWithDebInfo).
tarvel_build() {
    local build_type="${TARVEL_BUILD_TYPE:-RelWithDebInfo}"
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    if [ ! -f "$TARVEL_BUILD/CMakeCache.txt" ]; then
        # ccache, where a developer has it, makes rebuilds in fresh checkouts quick.
        local launcher=()
        command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        cmake -S "$TARVEL_ROOT" -B "$TARVEL_BUILD" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
            -DBUILD_TESTING="${TARVEL_TESTING:-OFF}" "${launcher[@]}" >/dev/null
    elif [ -n "${TARVEL_TESTING:-}" ] \
        && ! grep -qx "BUILD_TESTING:BOOL=$TARVEL_TESTING" "$TARVEL_BUILD/CMakeCache.txt"; then
        cmake -S "$TARVEL_ROOT" -B "$TARVEL_BUILD" -DBUILD_TESTING="$TARVEL_TESTING" >/dev/null
    fi
    cmake --build "$TARVEL_BUILD" --parallel "$(nproc)" "${targets[@]}"
}

# Fails when a C++ file of the tree is not formatted as .clang-format says.
tarvel_check_format() {
    (cd "$TARVEL_ROOT" && git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run -Werror)
}

# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

# Debian packages the project needs, and a function that installs the missing
# ones. Sourced by scripts/run, scripts/test and scripts/package.

ORLITH_PACKAGES=(
  cmake g++ make pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libstb-dev libhwy-dev
  zlib1g-dev libopenmpi-dev openmpi-bin libboost-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev libgl-dev
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  fonts-crosextra-carlito fonts-dejavu-core
  help2man man-db bash-completion appstream desktop-file-utils
  pybind11-dev python3-dev python3-numpy python3-pytest python3-matplotlib
  # pip install . (offline, no build isolation) and its test in a virtual
  # environment; the example notebook run by nbconvert.
  python3-pip python3-setuptools python3-wheel python3-venv
  jupyter-nbconvert python3-ipykernel
  libhdf5-dev python3-h5py
  # For the tests only: MPFR, the reference of the correctly rounded functions.
  libmpfr-dev
)

# Needed only to make and check the .deb (scripts/package): dpkg-shlibdeps
# and file for CPack, lintian for the check.
ORLITH_PACKAGING_PACKAGES=(dpkg-dev file lintian)

# Needed only for scripts/check-format: the formatter, pinned to one version.
ORLITH_FORMAT_PACKAGES=(clang-format-14)

# Needed only for the presets built with clang (asan, nogui, fuzz): the
# compiler, with libFuzzer and the sanitizer runtimes.
ORLITH_CLANG_PACKAGES=(clang libclang-rt-14-dev)

# Needed only for the preset aarch64 (scripts/check-aarch64): the cross
# compiler, qemu-user to run what it builds, and the arm64 libraries through
# Debian's multiarch (the architecture is added when missing); pkgconf:arm64
# brings aarch64-linux-gnu-pkg-config. CLI11 and Boost are header only and
# come with ORLITH_PACKAGES; no FFmpeg: the preset builds without video.
ORLITH_AARCH64_PACKAGES=(
  g++-aarch64-linux-gnu qemu-user pkgconf:arm64
  libhwy-dev:arm64 libgtest-dev:arm64 libstb-dev:arm64 zlib1g-dev:arm64 libmpfr-dev:arm64
)

# Needed only for the web page (preset web, scripts/serve-web, scripts/test
# web): Emscripten (with its system libraries prebuilt, and Node), Debian's
# chromium for the browser tests, and npm to install their driver
# (puppeteer-core, pinned by web/tests/package-lock.json). NodeSource's nodejs
# brings its own npm, which Debian's npm would conflict with.
ORLITH_WEB_PACKAGES=(emscripten chromium)
command -v npm >/dev/null 2>&1 || ORLITH_WEB_PACKAGES+=(npm)

# Prints the given packages (ORLITH_PACKAGES when none are given) that are not
# installed.
orlith_missing_packages() {
  local pkg
  [ "$#" -gt 0 ] || set -- "${ORLITH_PACKAGES[@]}"
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s\n' "$pkg"
    fi
  done
}

# Installs the given packages (ORLITH_PACKAGES when none are given) that are
# missing.
orlith_install_dependencies() {
  [ "$#" -gt 0 ] || set -- "${ORLITH_PACKAGES[@]}"
  if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "This is not a Debian system (no dpkg/apt-get). Install these packages by hand:" >&2
    echo "  $*" >&2
    return 1
  fi
  local missing
  mapfile -t missing < <(orlith_missing_packages "$@")
  [ "${#missing[@]}" -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing and installing them needs root:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
  # A package of another architecture (name:arch) needs that architecture
  # added to dpkg before the package lists are fetched.
  local arch
  for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*://p' | sort -u); do
    if [ "$arch" != "$(dpkg --print-architecture)" ] &&
      ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      echo "Adding the architecture $arch to dpkg"
      dpkg --add-architecture "$arch"
    fi
  done
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Installs the browser tests' Node modules (puppeteer-core, no browser of its
# own) from web/tests/package-lock.json, exactly as pinned there, unless they
# are installed already.
orlith_install_web_test_modules() {
  local folder=web/tests
  if [ -f "$folder/node_modules/.package-lock.json" ] &&
    [ ! "$folder/package-lock.json" -nt "$folder/node_modules/.package-lock.json" ]; then
    return 0
  fi
  echo "Installing the web tests' Node modules (npm ci in $folder)"
  npm ci --prefix "$folder" --no-audit --no-fund --loglevel=error
}

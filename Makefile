# Two entry points: `make run` builds and starts Sparbuch, `make test` builds and runs every test.
# Both install what they need first (Debian packages, the de_DE.UTF-8 locale).
.PHONY: run test test-package test-arch test-arm64 test-fresh bench format format-check lint coverage fuzz

run:
	bash scripts/run.sh

test:
	bash scripts/test.sh

# The Debian source package: two builds compared bit for bit, lintian, the autopkgtest installed
# on this machine (autopkgtest's null runner). Installs the packaging tools and build dependencies.
test-package:
	bash scripts/test-package.sh

# The same figures on other processors: `make test-arch ARCH="arm64 s390x"` (or ARCH=all, every
# Debian 13 release architecture) cross-builds the number code and its tests for each, runs them
# and the million differential cases under qemu-user (i386 directly), and builds each
# architecture's Debian packages. Adds the architectures to dpkg and installs the cross tools
# (only here). SPARBUCH_ARCH_PACKAGE=no leaves the packages out.
ARCH ?= all
test-arch:
	bash scripts/test-arch.sh $(ARCH)

# The ARM64 check of before: the same for arm64 alone.
test-arm64:
	bash scripts/test-arch.sh arm64

# A README command on a fresh machine: a minimal chroot of RELEASE (bookworm, trixie, sid) with a
# clone of this checkout's HEAD, TARGET (default test) run there as root by scripts/fresh-machine.sh.
# Runs as root; the chroot is made under build/fresh and removed afterwards.
RELEASE ?= trixie
TARGET ?= test
test-fresh:
	bash scripts/fresh-machine.sh $(RELEASE) make $(TARGET)

bench:
	bash bench/run.sh

# Open-ended fuzzing of the number code (SPARBUCH_FUZZ_SECONDS per target, 300 unless set) that
# merges new inputs into tests/calc/fuzz-corpus/ for the developer to commit; never part of `make
# test`, whose fuzz step is a fixed, seeded run.
fuzz:
	bash scripts/deps.sh
	bash scripts/fuzz.sh

# Line coverage of the number library by the fuzz corpora (fails below 90 %).
coverage:
	bash scripts/deps.sh
	bash scripts/coverage.sh

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

# Fails on any difference between the sources and clang-format's layout of them.
format-check:
	bash scripts/format-check.sh

# Every source check that opens `make test`: the C++ layout, shellcheck, pyflakes and the layers
# of src/.
lint:
	bash scripts/deps.sh
	bash scripts/lint.sh

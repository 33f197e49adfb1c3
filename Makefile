# Two entry points: `make run` builds and starts Sparbuch, `make test` builds and runs every test.
# Both install what they need first (Debian packages, the de_DE.UTF-8 locale).
.PHONY: run test test-arm64 bench format

run:
	bash scripts/run.sh

test:
	bash scripts/test.sh

# The ARM64 check: adds the arm64 architecture to dpkg and installs the cross tools (only here).
test-arm64:
	bash scripts/test-arm64.sh

bench:
	bash bench/run.sh

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

# The two commands of the README, and the benchmarks.
JOBS ?= $(shell nproc)

.PHONY: deps run test bench fuzz format package windows test-windows package-windows clean

deps:
	@tools/install-deps

run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build/release/hxfkit/hxfkit

test: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)
	ctest --preset ci -j $(JOBS)

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	JOBS=$(JOBS) tools/run-benchmarks build/bench

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	tools/run-fuzzers build/fuzz $(FUZZ_SECONDS)

format:
	tools/format-check --fix

# The Debian package of both programs: build/release/hxfkit_VERSION_ARCH.deb
package: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	cd build/release && cpack -G DEB

# The Windows build (mingw-w64, 32-bit): hxfkit.exe, reelforge.exe and their zip in
# build/windows. Only these targets install the Windows packages (wine among them).
windows:
	tools/install-deps windows
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)

# Every Windows test under wine, in a fresh wine prefix.
test-windows: windows
	tools/run-windows-tests

# build/windows/hxfkit-reelforge-VERSION-win32.zip: both programs and a README.txt; and
# build/windows/hxfkit-reelforge-VERSION-win32-setup.exe, their installer.
package-windows: windows
	@ls build/windows/hxfkit-reelforge-*-win32.zip build/windows/hxfkit-reelforge-*-win32-setup.exe

clean:
	rm -rf build

# The two commands a newcomer runs: `make run` and `make test`.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
THREADS_BUILD ?= build-threads
CLANG_BUILD ?= build-clang
CMAKE_FLAGS ?=

.PHONY: all bootstrap configure app build test test-sanitize test-threads test-clang golden run clean

all: build

bootstrap:
	@scripts/bootstrap

$(BUILD)/build.ninja:
	@echo "Configuring the build in $(BUILD)/: CMake looks for the compiler and the libraries…"
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

configure: bootstrap $(BUILD)/build.ninja

# What `make run` starts: the app, and the generator of the week of power log it reads where the journal
# holds no sleep. The tests and the benchmarks wait for `make test` or `make build`.
app: configure
	@cmake --build $(BUILD) --target dormio make-power-log

build: configure
	@cmake --build $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure --timeout 300 -j $$(nproc)

# Takes the key snapshot pictures again as the references the tests compare with (tests/data/snapshots/):
# after a change of look that is meant, run it and look at the new pictures before committing them.
golden: build
	@TZ=UTC LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen DORMIO_RENEW_GOLDEN=1 \
	  $(BUILD)/tests/dormio-devmodes-tests --gtest_filter=SnapshotPictures.TheKeyViewsLookAsTheirReferences

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer, the app itself among them: the launch tests
# run it through a night and through days of reads, sleeps and wakes (DORMIO_LAUNCH_DAYS=60 for the long run).
test-sanitize: bootstrap
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja $(CMAKE_FLAGS) -DDORMIO_SANITIZE=ON -DDORMIO_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(SANITIZE_BUILD)
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure --timeout 300 -j $$(nproc)

# The app itself through its launch tests under ThreadSanitizer. Qt is not built for it, so the tests that drive
# Qt in their own process would tell more of Qt than of the app: only the app's launches run here.
test-threads: bootstrap
	@cmake -S . -B $(THREADS_BUILD) -G Ninja $(CMAKE_FLAGS) -DDORMIO_SANITIZE_THREAD=ON -DDORMIO_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(THREADS_BUILD) --target dormio dormio-launch-tests
	@cd $(THREADS_BUILD) && ctest --output-on-failure --timeout 300 -j $$(nproc) -L app

# The model and its tests built by clang as well, which reads the language more strictly in places.
test-clang: bootstrap
	@cmake -S . -B $(CLANG_BUILD) -G Ninja $(CMAKE_FLAGS) -DCMAKE_CXX_COMPILER=clang++-14 -DDORMIO_BUILD_APP=OFF -DDORMIO_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(CLANG_BUILD)
	@cd $(CLANG_BUILD) && ctest --output-on-failure --timeout 300 -j $$(nproc)

run: app
	@scripts/run $(BUILD)

clean:
	@rm -rf $(BUILD) $(SANITIZE_BUILD) $(THREADS_BUILD) $(CLANG_BUILD)

#!/bin/sh
# The thumbnail browser on folders of 1,000, 33,000 and 100,000 small pictures
# (hard links of three 64 x 48 JPEGs, so the folders cost no disk), one
# process per folder: peak memory beside the folder's floor, the build and
# its longest stall, a far page's first and steady show.
#   folder_run.sh FOLDER_BENCH|BUILD_DIR [COUNTS...]
# Use a Release build without sanitizers, configured with -DVX_BENCH=ON.
# Needs ImageMagick's convert and perl.
set -eu

. "$(dirname "$0")/../../benchsetup.sh"
bench_setup folder_bench 0 convert perl -- "${1:-}"
[ "$#" -gt 0 ] && shift
counts=${*:-1000 33000 100000}

for c in 0 1 2; do
    convert -seed "$c" -size 64x48 plasma:fractal -quality 90 "$work/src$c.jpg"
done
for n in $counts; do
    dir="$work/$n"
    mkdir "$dir"
    # One perl for all the links: a process per link would take longer than
    # the benchmark.
    perl -e 'my ($w, $n) = @ARGV; for my $i (0 .. $n - 1) {
        link(sprintf("%s/src%d.jpg", $w, $i % 3), sprintf("%s/%d/p%06d.jpg", $w, $n, $i)) or die "link: $!\n" }' \
        "$work" "$n"
    echo "$(uptime)"
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" "$dir"
    rm -rf "$dir"
done

#!/bin/sh
# make-icon.sh TITLE.jpg SIZE OUT.png: the letter «Э» of the title, cut out by its brightness, beside the
# gold point and its orbits from the same picture (mirrored, so that the point stands right of the letter).
set -eu
title=$1 size=$2 out=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert "$title" -crop 54x66+66+152 +repage -colorspace gray -level 30%,90% "$tmp/mask.png"
convert -size 54x66 xc:white "$tmp/mask.png" -alpha off -compose copyopacity -composite -resize 185% \
    "$tmp/letter.png"
convert "$title" -crop 160x160+864+270 +repage -flop "$tmp/letter.png" -compose over -gravity west \
    -geometry +6+0 -composite -resize "${size}x${size}" -strip "PNG32:$out"

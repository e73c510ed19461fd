# Shell functions for the benchmarks' inputs, sourced by bench/zorbat/run and
# bench/rebuild/run.

# The CSV's lines in key order (bytes, as the engine compares the names) or shuffled.
ordered() {  # csv, sorted|random, file
    if [ "$2" = sorted ]; then
        LC_ALL=C sort "$1" >"$3"
    else
        LC_ALL=C awk '{ line[NR] = $0 }
            END {
                srand(7)
                for (i = NR; i > 1; i--) { j = int(rand() * i) + 1; t = line[i]; line[i] = line[j]; line[j] = t }
                for (i = 1; i <= NR; i++) print line[i]
            }' "$1" >"$3"
    fi
}

# The tagged input of a CSV of quoted fields: one tagged line a field, in the CSV's order.
tagged() {  # csv, file
    LC_ALL=C awk '
        BEGIN { split("name tel fax no adr1 adr2 bik1 bik2 flag", tag, " ") }
        {
            sub(/\r$/, "")
            c = split(substr($0, 2, length($0) - 2), field, "\",\"")
            for (k = 1; k <= c && k <= 9; k++) printf "%s:%s\r\n", tag[k], field[k]
        }' "$1" >"$2"
}

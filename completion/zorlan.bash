# bash completion for zorlan, zorbat, zorsift and lha.  Installed, as bash-completion lays
# its files out, as share/bash-completion/completions/<program> under each of the four
# names (bash-completion loads the file of a program when that program is first completed);
# it stands on bash alone, so it can also be sourced from ~/.bashrc.

# COMPREPLY: the files and directories whose names begin with $1, with prefix $2 put back
# in front (for "@listfile").
_zorlan_files() {
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    # shellcheck disable=SC2207
    COMPREPLY=($(compgen -f -P "${2:-}" -- "$1"))
}

# COMPREPLY: the words of $1 that begin with $2.
_zorlan_words() {
    local IFS=$' \t\n'
    # shellcheck disable=SC2207
    COMPREPLY=($(compgen -W "$1" -- "$2"))
}

# The word under the cursor and the option it is the value of, in _zorlan_cur and
# _zorlan_option: bash parts "--import=x" into "--import", "=" and "x".
_zorlan_split() {
    _zorlan_cur=${COMP_WORDS[COMP_CWORD]}
    _zorlan_option=
    ((COMP_CWORD > 0)) && _zorlan_option=${COMP_WORDS[COMP_CWORD - 1]}
    if [[ $_zorlan_cur == = ]]; then
        _zorlan_cur=
    elif [[ $_zorlan_option == = ]] && ((COMP_CWORD > 1)); then
        _zorlan_option=${COMP_WORDS[COMP_CWORD - 2]}
    fi
}

# zorlan [-snu] [PASSWORD]: a password is never completed.
_zorlan() {
    _zorlan_split
    COMPREPLY=()
    [[ $_zorlan_cur == -* ]] && _zorlan_words '-s -n -u -i --help --version' "$_zorlan_cur"
}

# zorbat [-ocmsxr@u] [FILENAME], -iu, and its long options.
_zorbat() {
    _zorlan_split
    local cur=$_zorlan_cur
    case $_zorlan_option in
    --import)
        _zorlan_files "$cur"
        return
        ;;
    --export)
        _zorlan_words 'vcard csv' "$cur"
        return
        ;;
    --sync)
        # The vdir to sync with, when it is not the book's card store.
        compopt -o dirnames 2>/dev/null
        COMPREPLY=()
        return
        ;;
    --vcard-version)
        _zorlan_words '3.0 4.0' "$cur"
        return
        ;;
    --charset)
        _zorlan_words 'UTF-8 Shift_JIS CP932 EUC-JP ISO-8859-1' "$cur"
        return
        ;;
    --format)
        _zorlan_words 'mutt tsv phone json' "$cur"
        return
        ;;
    --mark)
        _zorlan_words '0 1' "$cur"
        return
        ;;
    --sheet)
        _zorlan_words 'a4-12 a4-21 a4-24' "$cur"
        return
        ;;
    --order)
        _zorlan_words 'code name list' "$cur"
        return
        ;;
    # The PDF and picture the printing writes, the names it reads, its settings.
    --postcards | --labels | --preview | --list | --settings)
        _zorlan_files "$cur"
        return
        ;;
    # A text, a name, a number: nothing to complete.
    --query | --show | --delete | --name | --tel | --fax | --postal | --address | --address2 | \
        --note | --reading | --email | --group | --start | --honorific | --sender-name | \
        --sender-joint | --sender-no | --sender-adr1 | --sender-adr2 | --sender-boxes | --font)
        return
        ;;
    --columns)
        # A comma-separated list: the field after the last comma.
        local done=
        [[ $cur == *,* ]] && done=${cur%,*},
        local IFS=$' \t\n'
        compopt -o nospace 2>/dev/null
        # shellcheck disable=SC2207
        COMPREPLY=($(compgen -P "$done" -W 'NAME FAMILY GIVEN YOMI TEL FAX NO ADR1 ADR2 ETC1 ETC2 NOTE FLAG MARK -' -- "${cur##*,}"))
        return
        ;;
    esac
    if [[ $cur == -* ]]; then
        _zorlan_words '-o -c -m -w -s -x -r -@ -u -iu --import --export --replace --no-header
                       --columns --charset --new-book --help --version
                       --query --format --show --add --delete --yes --add-from --name --tel
                       --fax --postal --address --address2 --note --reading --email --mark
                       --group --sync --vcard-version
                       --postcards --labels --sheet --start --preview --marked --unmarked
                       --list --order --honorific --boxes --no-boxes --no-sender --settings
                       --sender-name --sender-joint --sender-no --sender-adr1 --sender-adr2
                       --sender-boxes --font' "$cur"
        return
    fi
    # The FILENAME of -o and -c, the file --export writes.
    _zorlan_files "$cur"
}

# zorsift [/Nlength] [/S] [/V] [/Cstart[:length]] [/R] [/M] input output
_zorsift() {
    _zorlan_split
    local cur=$_zorlan_cur
    case $cur in
    @*)
        _zorlan_files "${cur#@}" @
        ;;
    -*)
        _zorlan_words '--help --version' "$cur"
        ;;
    /[A-Za-z] | /)
        # An option, or the start of an absolute path.
        local options=()
        _zorlan_words '/N /S /V /C /R /M' "$cur"
        options=("${COMPREPLY[@]}")
        _zorlan_files "$cur"
        COMPREPLY=("${options[@]}" "${COMPREPLY[@]}")
        ;;
    *)
        _zorlan_files "$cur"
        ;;
    esac
}

# lha <command> [-switches] <archive[.lzh]> [target\] [files...]
_zorlan_lha() {
    _zorlan_split
    local cur=$_zorlan_cur
    if ((COMP_CWORD == 1)); then
        _zorlan_words 'a u x e p l v t --help --version' "$cur"
        return
    fi
    if [[ $cur == -* ]]; then
        _zorlan_words '-n0 -n1 -n2 -s -c -x -n2s' "$cur"
        return
    fi
    # The archive: the first word after the command that is no switch group.
    local i archive_given=
    for ((i = 2; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -* ]] || archive_given=yes
    done
    if [[ -z $archive_given ]]; then
        local IFS=$'\n'
        compopt -o filenames 2>/dev/null
        # shellcheck disable=SC2207
        COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.[lL][zZ][hH]' -- "$cur"))
        return
    fi
    _zorlan_files "$cur"
}

complete -F _zorlan zorlan
complete -F _zorbat zorbat
complete -F _zorsift zorsift
complete -F _zorlan_lha lha zorlan-lha

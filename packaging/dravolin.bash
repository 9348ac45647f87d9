# bash completion for dravolin: subcommands, their options, encodings, files and folders.
_dravolin() {
    local cur prev words cword split
    _init_completion -s || return

    local command="" word
    for word in "${words[@]:1:cword-1}"; do
        case $word in
            extract | task | detect | suggest | info)
                command=$word
                break
                ;;
        esac
    done

    case $prev in
        --encoding)
            COMPREPLY=($(compgen -W 'u8 s8 s16le s16be s24le s24be s32le s32be f32le f32be' -- "$cur"))
            return
            ;;
        --in | --out)
            _filedir -d
            return
            ;;
        --start | --end | --loop-start | --loop-end | --top | --loops | --length | --fade | --rate | --bits | --quality)
            return
            ;;
    esac
    $split && return

    local format='--rate --bits --mono --stereo --encoding'
    local job="--loops --length --fade --no-fade $format --smpl --split --loop-txt --txth --quality"
    local options
    case $command in
        extract) options="--help --start --end --loop-start --loop-end $job" ;;
        task) options="--help --in --out --quiet $job" ;;
        detect | info) options='--help' ;;
        suggest) options="--help --start --end --top --task $format" ;;
        *)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
            else
                COMPREPLY=($(compgen -W 'extract task detect suggest info' -- "$cur"))
            fi
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        _filedir
    fi
} &&
    complete -F _dravolin dravolin

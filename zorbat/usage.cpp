#include "zorbat/usage.h"

#include "platform/os/console.h"
#include "zorbat/run_state.h"

namespace zor {

void print_usage() {
    using platform::out_printf;
    out_printf("\n\n%s", "\033[33m");
    out_printf("\tPOMERIT 一括登録 & データベース再編成 (%s)\n\n", version_text);
    out_printf("\t[Usage..]\tZORBAT  [-ocmsxru]    [FILENAME]\n\n");
    out_printf("\t-o|-O\t : オリジナル形式指定\n");
    out_printf("\t-c|-C\t : ＣＳＶ形式指定\n");
    out_printf("\t\t\t( [o|c] の時は、ファイル名必須)\n\n");
    out_printf("\t-m|-M\t : マクロによるテキスト出力\n");
    out_printf("\t-w|-W\t : 住所録環境ファイルカスタム\n");
    out_printf("\t-s|-S\t : データベース再編成\n");
    out_printf("\t-x|-X\t : データベースの論理チェック\n");
    out_printf("\t-r|-R\t : データベースのリカバリー\n");
    out_printf("\t-u|-U\t : ウイルス感染チェック  あんまり信用しないように..(^.^)\n");
    out_printf("\t\t\t( [m|s|x|r|u] の時は、ファイル名不要)\n\n");
    out_printf("\tFILENAME : テキストファイル名 (一括登録時、必須)\n");
    out_printf("\n\n%s", "\033[m");
}

}  // namespace zor

// The grammar of the language. It has no actions: Bison only makes the tables (see tables.m4), and the actions name
// their rules by the text that stands here (see Grammar.h).
//
// A symbol ending in _start or _end is a marker: an empty rule whose action runs in the middle of the longer rule that
// it stands in. Some actions make the lexer skip text, which works only because the parser reduces them without
// looking ahead. Leave lr.type and lr.default-reduction at their defaults.

%require "3.8"

// The codes are those of TokenCode.
%token If 258  Sub 259  Function 260  Until 261  As 262  Integer 263  End 264  Mod 265  Dim 266  Then 267  Else 268
%token While 269  Wend 270  String 271  Raise 272  For 273  Exception 274  Array 275  Of 276  Not 277  Single 278
%token Double 279  GoTo 280  And 281  Or 282  Nil 283  Rem 284  Next 285  ElseIf 286  To 287  True 288  False 289
%token ByRef 290  Boolean 291  New 292  Select 293  Case 294  Return 295  Self 296  Do 297  Loop 298  Exit 299
%token Redim 300  DebugPrint 301  DownTo 302  Step 303  Color 304  IsA 305  Me 306  HashPragma 307  HashBad 308
%token ByVal 309  Extends 310  Assigns 311  Const 312  HashIf 313  HashElse 314  HashEndIf 315  Declare 316  Class 317
%token Object 318  Interface 319  Implements 320  Inherits 321  Public 322  Private 323  Protected 324  Shared 325
%token Namespace 326  Module 327  Static 328  Event 329  Handles 330  Each 331  In 332  Catch 333  Try 334
%token Finally 335  Super 336  Lib 337  Inline68k 338  Is 339  Call 340
%token IDENTIFIER 341  INTEGER_LITERAL 342  STRING_LITERAL 343  ASSIGN 344  GE 345  LE 346  NE 347  ELLIPSIS 348
%token DOT_DOT 349  FLOAT_LITERAL 350  TOKEN_351 351  EOL 352  BAD_STRING 353  COLOR_LITERAL 354  UMINUS 355

%left Or
%left And
%left '=' '<' '>' GE LE NE
%left '+' '-'
%left '*' '/' '\\' Mod
%precedence UMINUS Not

// Is and IsA have no precedence, so each of their conflicts shifts: "a Is b Or c" is "a Is (b Or c)".
%expect 48

%%

// The program: all definitions, then the statements.

program                          : top_declarations_opt statements_opt ;
top_declaration                  : subroutine_definition
                                 | function_definition
                                 | class_definition
                                 | interface_definition
                                 | module_definition
                                 | declaration_statement ;
top_declarations_opt             : %empty
                                 | top_declarations ;
top_declarations                 : top_declaration
                                 | top_declarations top_declaration ;

// Routines.

subroutine_scope_start           : %empty ;
subroutine_header_end            : %empty ;
subroutine_definition            : Sub IDENTIFIER subroutine_scope_start '(' parameter_list ')' handles_clause_opt
                                     EOL subroutine_header_end routine_body End Sub EOL ;
function_scope_start             : %empty ;
function_header_end              : %empty ;
function_definition              : Function IDENTIFIER function_scope_start '(' parameter_list ')' As type_name
                                     handles_clause_opt EOL function_header_end routine_body End Function EOL ;
routine_statements_opt           : %empty
                                 | routine_statements ;
routine_statements               : routine_statement
                                 | routine_statements routine_statement ;
routine_statement                : declaration_statement
                                 | statement ;
routine_body                     : routine_statements_opt exception_handlers finally_block_opt ;

// Types.

builtin_type                     : Integer
                                 | String
                                 | Single
                                 | Double
                                 | Boolean
                                 | Color
                                 | Object ;
type_name                        : builtin_type
                                 | IDENTIFIER ;
declare_parameter_type           : builtin_type
                                 | IDENTIFIER ;
declare_return_clause_opt        : %empty
                                 | As declare_return_type ;
declare_return_type              : builtin_type
                                 | IDENTIFIER ;

// Parameters.

parameter_name                   : name
                                 | Me ;
value_parameter                  : parameter_name As type_name default_value_opt ;
byval_parameter                  : ByVal parameter_name As type_name default_value_opt ;
default_value_opt                : %empty
                                 | '=' constant_literal ;
assigns_parameter                : Assigns parameter_name As type_name
                                 | Assigns array_parameter ;
extends_parameter                : Extends parameter_name As type_name
                                 | ByRef Extends parameter_name As type_name
                                 | Extends ByRef parameter_name As type_name ;
byref_parameter                  : ByRef parameter_name As type_name
                                 | ByRef array_parameter ;
array_parameter                  : IDENTIFIER '(' ')' As type_name ;
parameter                        : value_parameter
                                 | byval_parameter
                                 | byref_parameter
                                 | assigns_parameter
                                 | extends_parameter
                                 | array_parameter ;
parameter_list                   : %empty
                                 | parameter
                                 | parameter_list ',' parameter ;

// Exception clauses.

exception_handlers               : %empty
                                 | exception_handlers exception_handler ;
exception_handler                : exception_keyword EOL statements_opt ;
handler_variable_start           : %empty ;
exception_handler                : exception_keyword IDENTIFIER EOL handler_variable_start statements_opt ;
typed_handler_variable_start     : %empty ;
exception_handler                : exception_keyword IDENTIFIER As type_name EOL typed_handler_variable_start
                                     statements_opt ;
exception_keyword                : Exception
                                 | Catch ;
finally_block                    : Finally EOL statements_opt ;
finally_block_opt                : %empty
                                 | finally_block ;

// Names. The reserved words are accepted only to be reported with an error of their own.

name                             : IDENTIFIER
                                 | reserved_name ;
reserved_name                    : Catch
                                 | Each
                                 | Event
                                 | Finally
                                 | In
                                 | Lib
                                 | Super
                                 | Try
                                 | Call
                                 | Object ;

// Dim and Const.

dim_name                         : name dim_bounds_clause_opt ;
dim_name_list                    : dim_name
                                 | dim_name_list ',' dim_name ;
dim_bounds_opt                   : %empty
                                 | expression_list ;
dim_bounds_clause_opt            : %empty
                                 | '(' dim_bounds_opt ')' ;
constant_literal                 : INTEGER_LITERAL
                                 | FLOAT_LITERAL
                                 | '-' INTEGER_LITERAL
                                 | '-' FLOAT_LITERAL
                                 | COLOR_LITERAL
                                 | STRING_LITERAL
                                 | True
                                 | False
                                 | IDENTIFIER
                                 | Nil ;
dim_group                        : dim_name_list As type_name ;
dim_group_list                   : dim_group
                                 | dim_group_list ',' dim_group ;
declaration_statement            : Dim dim_group_list EOL
                                 | Const IDENTIFIER '=' constant_literal EOL ;

// Declare.

declare_subroutine_scope_start   : %empty ;
declare_statement                : Sub IDENTIFIER declare_subroutine_scope_start Lib library_name alias_clause_opt
                                     declare_parameters_opt inline_clause_opt ;
declare_function_scope_start     : %empty ;
declare_statement                : Function IDENTIFIER declare_function_scope_start Lib library_name
                                     alias_clause_opt declare_parameters_opt declare_return_clause_opt
                                     inline_clause_opt ;
library_name                     : STRING_LITERAL
                                 | IDENTIFIER ;
alias_clause_opt                 : %empty
                                 | IDENTIFIER STRING_LITERAL ;
declare_parameter                : parameter_name As declare_parameter_type
                                 | ByVal parameter_name As declare_parameter_type
                                 | ByRef parameter_name As declare_parameter_type ;
declare_parameter_list           : %empty
                                 | declare_parameter
                                 | declare_parameter_list ',' declare_parameter ;
declare_parameters_opt           : %empty
                                 | '(' declare_parameter_list ')' ;
inline_clause_opt                : %empty
                                 | inline_clause ;
inline_clause                    : Inline68k '(' STRING_LITERAL ')' ;

// Classes.

class_start                      : %empty ;
class_definition                 : Class IDENTIFIER EOL class_start class_members_opt End Class EOL ;
class_members_opt                : %empty
                                 | class_members ;
class_members                    : class_member
                                 | class_members class_member ;
class_member                     : field_declaration
                                 | inherits_clause
                                 | implements_clause
                                 | member_subroutine
                                 | member_function
                                 | event_declaration ;
field_declaration                : visibility_opt dim_keyword_opt dim_group_list EOL ;
visibility                       : Public
                                 | Private
                                 | Protected ;
visibility_opt                   : %empty
                                 | visibility ;
dim_keyword_opt                  : %empty
                                 | Dim ;
inherits_clause                  : Inherits IDENTIFIER EOL
                                 | Inherits Object EOL ;
implements_clause                : Implements IDENTIFIER EOL ;
member_subroutine                : visibility_opt subroutine_definition ;
member_function                  : visibility_opt function_definition ;
handles_clause_opt               : %empty
                                 | Handles Event ;

// Interfaces and events.

interface_start                  : %empty ;
interface_definition             : Interface IDENTIFIER EOL interface_start interface_members_opt End Interface EOL ;
interface_members_opt            : %empty
                                 | interface_members ;
interface_members                : interface_member
                                 | interface_members interface_member ;
interface_member                 : interface_subroutine
                                 | interface_function ;
interface_subroutine_scope_start : %empty ;
interface_subroutine             : Sub IDENTIFIER interface_subroutine_scope_start '(' parameter_list ')' EOL ;
interface_function_scope_start   : %empty ;
interface_function               : Function IDENTIFIER interface_function_scope_start '(' parameter_list ')' As
                                     type_name EOL ;
event_scope_start                : %empty ;
event_declaration                : New Event event_scope_start IDENTIFIER '(' parameter_list ')' event_type_opt EOL ;
event_type_opt                   : %empty
                                 | As type_name ;

// Modules.

module_start                     : %empty ;
module_definition                : Module IDENTIFIER EOL module_start module_members_opt End Module EOL ;
module_members_opt               : %empty
                                 | module_members ;
module_members                   : module_member
                                 | module_members module_member ;
module_member                    : field_declaration
                                 | member_subroutine
                                 | member_function
                                 | visibility_opt class_definition ;

// Expressions.

expression                       : INTEGER_LITERAL
                                 | FLOAT_LITERAL
                                 | STRING_LITERAL
                                 | True
                                 | False
                                 | COLOR_LITERAL
                                 | Nil
                                 | reference
                                 | expression And expression
                                 | expression Or expression
                                 | expression '>' expression
                                 | expression '<' expression
                                 | expression '=' expression
                                 | expression GE expression
                                 | expression LE expression
                                 | expression NE expression
                                 | expression '+' expression
                                 | expression '-' expression
                                 | expression '*' expression
                                 | expression '/' expression
                                 | expression '\\' expression
                                 | expression Mod expression
                                 | expression Is expression
                                 | '-' expression %prec UMINUS
                                 | Not expression
                                 | expression IsA IDENTIFIER
                                 | expression IsA Object
                                 | Class IDENTIFIER
                                 | parenthesized_arguments
                                 | BAD_STRING ;
reference                        : IDENTIFIER parenthesized_arguments_opt
                                 | reference '.' IDENTIFIER parenthesized_arguments_opt
                                 | Self
                                 | Me
                                 | Super
                                 | New IDENTIFIER parenthesized_arguments_opt ;
expression_list                  : expression
                                 | expression_list ',' expression ;
argument_list_opt                : %empty
                                 | expression_list ;
expression_opt                   : %empty
                                 | expression ;
parenthesized_arguments          : '(' argument_list_opt ')' ;
parenthesized_arguments_opt      : %empty
                                 | parenthesized_arguments ;

// Assignment. The lexer tells ASSIGN from the "=" of a comparison.

assignment                       : IDENTIFIER parenthesized_arguments_opt ASSIGN expression
                                 | reference '.' IDENTIFIER parenthesized_arguments_opt ASSIGN expression ;

// Loops.

for_statement                    : for_to_statement
                                 | for_downto_statement
                                 | for_each_statement ;
for_to_start                     : %empty ;
for_to_statement                 : For IDENTIFIER '=' expression To expression step_clause_opt EOL for_to_start
                                     statements_opt Next next_name_opt EOL ;
for_downto_start                 : %empty ;
for_downto_statement             : For IDENTIFIER '=' expression DownTo expression step_clause_opt EOL
                                     for_downto_start statements_opt Next next_name_opt EOL ;
for_each_start                   : %empty ;
for_each_statement               : For Each IDENTIFIER In expression EOL for_each_start statements_opt Next
                                     next_name_opt EOL ;
step_clause_opt                  : %empty
                                 | Step expression ;
next_name_opt                    : %empty
                                 | IDENTIFIER ;
while_start                      : %empty ;
while_statement                  : While expression EOL while_start statements_opt Wend EOL ;
do_start                         : %empty ;
do_statement                     : Do until_clause_opt EOL do_start statements_opt Loop until_clause_opt EOL ;
until_clause                     : Until expression ;
until_clause_opt                 : %empty
                                 | until_clause ;
exit_statement                   : Exit ;

// If and Select Case.

if_statement                     : block_if
                                 | line_if ;
block_if_start                   : %empty ;
block_if                         : If expression Then EOL block_if_start statements_opt elseif_blocks_opt
                                     else_block_opt end_if EOL ;
line_if                          : If expression Then simple_statement line_else_opt EOL ;
line_else_opt                    : %empty
                                 | line_else ;
line_else                        : Else simple_statement ;
end_if                           : End If
                                 | End ;
else_block                       : Else EOL statements_opt ;
else_block_opt                   : %empty
                                 | else_block ;
elseif_block                     : ElseIf expression Then EOL statements_opt ;
elseif_blocks_opt                : %empty
                                 | elseif_blocks ;
elseif_blocks                    : elseif_block
                                 | elseif_blocks elseif_block ;
select_statement                 : select_head case_blocks_opt else_block_opt end_select EOL ;
end_select                       : End Select
                                 | End ;
case_blocks_opt                  : %empty
                                 | case_blocks ;
case_blocks                      : case_block
                                 | case_blocks case_block ;
case_start                       : %empty ;
case_block                       : Case expression EOL case_start statements_opt ;
select_head                      : Select Case expression EOL ;

// Simple statements.

label_statement                  : IDENTIFIER ':' EOL ;
goto_statement                   : GoTo IDENTIFIER ;
return_statement                 : Return expression_opt ;
redim_statement                  : Redim IDENTIFIER parenthesized_arguments
                                 | Redim reference '.' IDENTIFIER parenthesized_arguments ;
call_statement                   : IDENTIFIER argument_list_opt
                                 | reference '.' IDENTIFIER argument_list_opt ;
raise_statement                  : Raise expression ;
call_keyword_statement           : Call IDENTIFIER argument_list_opt
                                 | Call reference '.' IDENTIFIER argument_list_opt ;
simple_statement                 : exit_statement
                                 | goto_statement
                                 | call_statement
                                 | return_statement
                                 | redim_statement
                                 | raise_statement
                                 | assignment
                                 | call_keyword_statement ;

// Statement lists.

statement                        : simple_statement EOL
                                 | do_statement
                                 | for_statement
                                 | while_statement
                                 | if_statement
                                 | select_statement
                                 | label_statement
                                 | pragma_directive
                                 | if_directive
                                 | else_directive
                                 | endif_directive
                                 | Declare declare_statement EOL ;
statements_opt                   : %empty
                                 | statements ;
statements                       : statement
                                 | statements statement ;

// Directives.

pragma_directive                 : HashPragma IDENTIFIER pragma_value_opt EOL ;
pragma_value_opt                 : %empty
                                 | True
                                 | False
                                 | IDENTIFIER ',' STRING_LITERAL ',' STRING_LITERAL
                                 | IDENTIFIER ',' IDENTIFIER ',' STRING_LITERAL ;
if_directive                     : HashIf expression then_opt EOL ;
then_opt                         : %empty
                                 | Then ;
else_directive                   : HashElse EOL ;
endif_directive                  : HashEndIf EOL ;
